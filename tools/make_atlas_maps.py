#!/usr/bin/env python3
"""Makes the atlas map pictures data/USMAP.ZOD and data/WORLDMAP.ZOD.

Both are screen-save images of the PC graphics page (7-byte header 0FDh, segment, offset,
length, then the screen memory in its interleaved layout: even rows from offset 0, odd rows
from 8192, 80 bytes a row, the leftmost pixel in the high bits).

The maps are drawn so that the program's read-outs are true: for every pixel the generator
takes the cursor position whose top-left pixel it is, the position the program reads out
there, and paints what lies at that place.

- USMAP.ZOD, 320x200 in four colours, from the state outlines of the npm package us-atlas
  (states-10m.json, Census Bureau cartographic boundaries). The map fills the view port
  (1, 0)-(319, 135) under the window x -125..-67, y 50 (top)..25 (bottom). The program's
  vertical coordinate y is not latitude: the latitude read out is
  L(y) = 0.29656 + 0.7853 y + 0.01323 y^2 - 0.000181 y^3, and the longitude read out is
  G = x - 0.3333 (x = minus the window x, positive west). Each state is filled with its
  lookup-table colour exclusive-or 3, because the cursor (colour 3) is read back through
  exclusive-or; neighbours of one colour get a line of colour 0 between them.
- WORLDMAP.ZOD, 640x200 in two colours, the land of the npm package world-atlas (land-50m.json,
  Natural Earth), in the view port (1, 4)-(639, 150) under the window x -180..180 (east
  longitude), y 70 (top)..-66 (bottom), with the latitude
  1.324 y - 0.00000144 y^2 - 0.000076 y^3 + 0.000001611.

Run from anywhere: python3 tools/make_atlas_maps.py. It prints how often the state lookup
names the state a pixel belongs to.
"""
import json
import math
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atlas_sources import DATA, npm_file  # noqa: E402

INF = math.inf

# The program's state table: name, y bounds, x bounds (all strict), colour read at the cursor.
STATE_TABLE = [
    ("CALIFORNIA", -INF, 41, 114.6, INF, 1),
    ("NEVADA", -INF, 40.5, 114.2, INF, 2),
    ("OREGON", 40.5, INF, 116.6, INF, 2),
    ("WASHINGTON", 44.1, INF, 117, INF, 1),
    ("IDAHO", 40, INF, 111, INF, 0),
    ("UTAH", 35, 41, 109, 114.5, 1),
    ("ARIZONA", -INF, 35.6, 109.3, INF, 0),
    ("NEW MEXICO", -INF, 36, 103, 110, 2),
    ("COLORADO", 35.8, 40, 102, 110, 0),
    ("WYOMING", 39, 44, 104, 112, 2),
    ("MONTANA", 43, INF, 104, 117, 1),
    ("NORTH DAKOTA", 44.5, INF, 96, 105, 2),
    ("SOUTH DAKOTA", 41, INF, 96, 105, 0),
    ("NEBRASKA", 38, 42, 95, 105, 1),
    ("KANSAS", 35.5, 38.8, 94.5, 103, 2),
    ("OKLAHOMA", 32.5, 36, 94.3, 104, 1),
    ("TEXAS", -INF, 35.3, 93, 107, 0),
    ("LOUISIANA", -INF, 32.3, 89, 94.5, 1),
    ("ARKANSAS", -INF, 35.5, 89.5, 95, 2),
    ("MISSOURI", 34.5, 40, 89, 96.5, 0),
    ("IOWA", 39, 43, 90, 97, 2),
    ("MINNESOTA", 42, INF, 90, 98, 1),
    ("WISCONSIN", 41, INF, 87, 94, 0),
    ("ILLINOIS", 35.5, 41.5, 87, 92, 1),
    ("MICHIGAN", 40, INF, 82, 91, 2),
    ("INDIANA", 36, 41, 84.5, 88.5, 0),
    ("OHIO", 37, INF, 80, 85.5, 1),
    ("PENNSYLVANIA", 38.5, INF, 74.5, 81, 2),
    ("NEW YORK", 39.3, INF, 72.66, 80.3, 0),
    ("VERMONT", 41.3, INF, -INF, 74, 1),
    ("NEW HAMPSHIRE", 41.3, INF, -INF, 73, 0),
    ("MAINE", 41.8, INF, -INF, 71.5, 2),
    ("MASSACHUSETTS", 40, 41.8, -INF, 74, 2),
    ("RHODE ISLAND", 40, 41.3, -INF, 72, 0),
    ("NEW JERSEY", 38, 40.2, 74, 75.5, 1),
    ("CONNECTICUT", 39.8, 41.2, -INF, 74, 1),
    ("DELAWARE", 37, 38.5, -INF, 76.3, 2),
    ("MARYLAND", 36.3, 37.8, -INF, 78, 1),
    ("MARYLAND", 36.3, 38.6, 76, 80, 1),
    ("WEST VIRGINIA", 35.5, 39.5, 77.5, 83, 0),
    ("VIRGINIA", 35.3, 38, 76.3, 82.3, 2),
    ("KENTUCKY", 35, 38, 82.3, 89.5, 2),
    ("TENNESSEE", 33.85, 35.5, 81, 90.5, 1),
    ("SOUTH CAROLINA", 31, 33.85, -INF, 83.6, 1),
    ("NORTH CAROLINA", 32.6, 35.5, -INF, 81.3, 0),
    ("NORTH CAROLINA", 33.83, 35.5, -INF, 84.5, 0),
    ("GEORGIA", -INF, 33.83, 81.16, 86, 0),
    ("ALABAMA", -INF, 34, -INF, 89, 2),
    ("MISSISSIPPI", -INF, 34, 88, 92, 0),
    ("FLORIDA", -INF, 31, -INF, 88, 1),
]
TABLE_COLOUR = {name: colour for name, *_, colour in STATE_TABLE}


def f32(value):
    """The value rounded to single precision, as the program holds its cursor."""
    return struct.unpack("f", struct.pack("f", value))[0]


def state_lookup(x, y, colour):
    for name, y_low, y_high, x_low, x_high, c in STATE_TABLE:
        if y_low < y < y_high and x_low < x < x_high and c == colour:
            return name
    return None


def us_latitude(y):
    return 0.29656 + 0.7853 * y + 0.01323 * y * y - 0.000181 * y ** 3


def world_latitude(y):
    return 1.324 * y - 0.00000144 * y * y - 0.000076 * y ** 3 + 0.000001611


class Page:
    """View port and window of the program's map, and the page's pixels."""

    def __init__(self, width, view, window):
        self.width = width
        self.vx1, self.vy1, self.vx2, self.vy2 = view
        self.left, self.right, self.top, self.bottom = window
        self.pixels = [[0] * width for _ in range(200)]

    def user_x(self, px):
        return self.left + (px - self.vx1) * (self.right - self.left) / (self.vx2 - self.vx1)

    def user_y(self, py):
        return self.top + (py - self.vy1) * (self.bottom - self.top) / (self.vy2 - self.vy1)

    def physical_x(self, x):
        return self.vx1 + (x - self.left) * (self.vx2 - self.vx1) / (self.right - self.left)

    def screen_save(self):
        bits = 2 if self.width == 320 else 1
        per_byte = 8 // bits
        memory = bytearray(16384)
        for py in range(200):
            base = (py % 2) * 8192 + (py // 2) * 80
            row = self.pixels[py]
            for byte in range(80):
                value = 0
                for i in range(per_byte):
                    value = (value << bits) | (row[byte * per_byte + i] & ((1 << bits) - 1))
                memory[base + byte] = value
        return struct.pack("<BHHH", 0xFD, 0xB800, 0, len(memory)) + bytes(memory)


def decode_topology(path):
    """The arcs of a TopoJSON file as lists of (longitude, latitude), and the objects."""
    with open(path) as f:
        topo = json.load(f)
    sx, sy = topo["transform"]["scale"]
    tx, ty = topo["transform"]["translate"]
    arcs = []
    for arc in topo["arcs"]:
        x = y = 0
        points = []
        for dx, dy in arc:
            x += dx
            y += dy
            points.append((x * sx + tx, y * sy + ty))
        arcs.append(points)
    return arcs, topo["objects"]


def ring_points(arcs, ring):
    points = []
    for index in ring:
        arc = arcs[index] if index >= 0 else list(reversed(arcs[~index]))
        points.extend(arc if not points else arc[1:])
    return points


def geometry_polygons(arcs, geometry):
    """The polygons of a geometry, each a list of rings (the outer ring, then any holes)."""
    if geometry["type"] == "Polygon":
        polygons = [geometry["arcs"]]
    elif geometry["type"] == "MultiPolygon":
        polygons = geometry["arcs"]
    else:
        return []
    return [[ring_points(arcs, ring) for ring in polygon] for polygon in polygons]


def unwrapped(ring):
    """A ring whose longitudes run on without the jump of 360 degrees where it crosses the
    180th meridian, so that it is a closed outline in the plane."""
    out = [ring[0]]
    for lon, lat in ring[1:]:
        previous = out[-1][0]
        lon += 360 * round((previous - lon) / 360)
        out.append((lon, lat))
    return out


def crossings(rings, latitude):
    """Longitudes where the rings cross a parallel, sorted (even-odd fill between pairs)."""
    out = []
    for ring in rings:
        for (x1, y1), (x2, y2) in zip(ring, ring[1:] + ring[:1]):
            if (y1 <= latitude < y2) or (y2 <= latitude < y1):
                out.append(x1 + (latitude - y1) * (x2 - x1) / (y2 - y1))
    out.sort()
    return out


def inside_intervals(rings, latitude, wrap):
    """The longitude intervals of a parallel inside a polygon; with `wrap`, brought into
    -180..180, an interval over the 180th meridian split in two."""
    xs = crossings(rings, latitude)
    for a, b in zip(xs[0::2], xs[1::2]):
        if not wrap:
            yield a, b
            continue
        shift = 360 * math.floor((a + 180) / 360)
        a, b = a - shift, b - shift
        if b <= 180:
            yield a, b
        else:
            yield a, 180
            yield -180, min(b - 360, 180)


def fill_rows(page, rows, polygons, latitude_of_y, longitude_to_window_x, paint, wrap=False):
    """Calls paint(px, py) for each pixel of the view port whose centre lies inside."""
    for py in rows:
        latitude = latitude_of_y(page.user_y(py))
        for rings in polygons:
            for a, b in inside_intervals(rings, latitude, wrap):
                pa = page.physical_x(longitude_to_window_x(a))
                pb = page.physical_x(longitude_to_window_x(b))
                for px in range(max(page.vx1, math.ceil(pa)), min(page.vx2 + 1, math.ceil(pb))):
                    paint(px, py)


def make_us_map():
    path = npm_file("us-atlas", "3.0.1", "states-10m.json")
    arcs, objects = decode_topology(path)
    page = Page(320, (1, 0, 319, 135), (-125, -67, 50, 25))
    owner = {}
    for geometry in objects["states"]["geometries"]:
        name = geometry["properties"]["name"].upper()
        if name == "DISTRICT OF COLUMBIA":
            name = "MARYLAND"  # too small to have a colour of its own
        if name not in TABLE_COLOUR:
            continue
        polygons = geometry_polygons(arcs, geometry)

        def paint(px, py, name=name):
            owner.setdefault((px, py), name)

        # The window x of a longitude is the read-out's inverse: G = x - 0.3333 with x = -X.
        fill_rows(page, range(page.vy1, page.vy2 + 1), polygons, us_latitude,
                  lambda lon: lon - 0.3333, paint)

    def cursor(px, py):
        return f32(-page.user_x(px)), f32(page.user_y(py))

    def right(px, py):
        name = owner[(px, py)]
        x, y = cursor(px, py)
        return state_lookup(x, y, TABLE_COLOUR[name]) == name

    # Same-coloured neighbours: a line of colour 0 on one side of their common edge, on the
    # side whose pixel the lookup gets wrong anyway, else in the larger state.
    area = {}
    for name in owner.values():
        area[name] = area.get(name, 0) + 1
    lines = set()
    for (px, py), name in owner.items():
        for qx, qy in ((px + 1, py), (px, py + 1)):
            other = owner.get((qx, qy))
            if other is None or other == name or TABLE_COLOUR[other] != TABLE_COLOUR[name]:
                continue
            if (px, py) in lines or (qx, qy) in lines:
                continue
            if not right(px, py):
                lines.add((px, py))
            elif not right(qx, qy):
                lines.add((qx, qy))
            elif area[name] >= area[other]:
                lines.add((px, py))
            else:
                lines.add((qx, qy))

    for (px, py), name in owner.items():
        if (px, py) not in lines:
            page.pixels[py][px] = TABLE_COLOUR[name] ^ 3

    named = sum(1 for p in owner if p not in lines and right(*p))
    wrong = {}
    for p, name in owner.items():
        if p in lines or not right(*p):
            wrong[name] = wrong.get(name, 0) + 1
    print(f"USMAP.ZOD: {len(owner)} state pixels, {len(lines)} on dividing lines; the lookup "
          f"names the right state for {named} ({100 * named / len(owner):.2f} %)")
    for name, count in sorted(wrong.items(), key=lambda item: -item[1])[:12]:
        print(f"  {name}: {count} of {area[name]} pixels not named")
    with open(os.path.join(DATA, "USMAP.ZOD"), "wb") as f:
        f.write(page.screen_save())
    return 100 * named / len(owner)


def make_world_map():
    path = npm_file("world-atlas", "2.0.2", "land-50m.json")
    arcs, objects = decode_topology(path)
    page = Page(640, (1, 4, 639, 150), (-180, 180, 70, -66))
    # The outlines are drawn on the sphere: a ring that crosses the 180th meridian jumps by
    # 360 degrees of longitude there. Unwrapped, each is a closed outline in the plane (one
    # round the pole runs on to its starting longitude plus 360 and closes far south of what
    # the map shows); the inside of a parallel is then wrapped back onto -180..180.
    polygons = []
    land = objects["land"]
    for geometry in land.get("geometries", [land]):
        for polygon in geometry_polygons(arcs, geometry):
            polygons.append([unwrapped(ring) for ring in polygon])

    def paint(px, py):
        page.pixels[py][px] = 1

    fill_rows(page, range(page.vy1, page.vy2 + 1), polygons, world_latitude, lambda lon: lon,
              paint, wrap=True)
    land_pixels = sum(sum(row) for row in page.pixels)
    print(f"WORLDMAP.ZOD: {land_pixels} land pixels")
    with open(os.path.join(DATA, "WORLDMAP.ZOD"), "wb") as f:
        f.write(page.screen_save())


if __name__ == "__main__":
    make_us_map()
    make_world_map()
