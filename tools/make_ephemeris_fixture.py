#!/usr/bin/python3
"""Writes the engine's reference fixtures from independent astronomy software.

tests/engine/data/reference_positions.txt:

The positions come from PyEphem (Debian package python3-ephem): geocentric ecliptic longitudes
of the mean equinox of date for the Sun, the Moon and Mercury to Neptune, from the astrometric
positions (no nutation, no aberration). PyEphem's theory of Pluto starts about 1690, so Pluto
comes from the Swiss Ephemeris library with its built-in Moshier theory (Debian package
libswe-dev, called through ctypes), with the same reductions: mean equinox of date, no
nutation, no aberration, no light deflection. The Moon's mean ascending node is the standard
polynomial for the mean equinox of date (T in Julian centuries from J2000). The Ascendant and
the Midheaven are formed here from PyEphem's local sidereal time and the IAU 1980 mean
obliquity of the ecliptic.

tests/engine/data/reference_houses.txt: Placidus, Koch and Campanus cusps from the Swiss
Ephemeris library's house routine for given sidereal angles, latitudes and obliquities.

The fixtures is committed; the tests do not need PyEphem. Run from the repository root:
    /usr/bin/python3 tools/make_ephemeris_fixture.py
"""

import ctypes
import math
import os

import ephem

SWE = ctypes.CDLL("libswe.so")
SWE.swe_calc_ut.argtypes = [ctypes.c_double, ctypes.c_int, ctypes.c_int32,
                            ctypes.POINTER(ctypes.c_double), ctypes.c_char_p]
SWE.swe_calc_ut.restype = ctypes.c_int32
SWE.swe_houses_armc.argtypes = [ctypes.c_double, ctypes.c_double, ctypes.c_double, ctypes.c_int,
                                ctypes.POINTER(ctypes.c_double), ctypes.POINTER(ctypes.c_double)]
SWE.swe_houses_armc.restype = ctypes.c_int
SE_PLUTO = 9
SEFLG_MOSEPH, SEFLG_NONUT, SEFLG_NOGDEFL, SEFLG_NOABERR = 4, 64, 512, 1024

DATA = os.path.join(os.path.dirname(__file__), "..", "tests", "engine", "data")

# Places: (west longitude in degrees, positive west; latitude in degrees, positive north).
PLACES = [
    (74.0, 40.7),     # New York
    (0.12, 51.5),     # London
    (-151.2, -33.9),  # Sydney
    (-31.25, 30.05),  # Cairo
    (58.4, -34.6),    # Buenos Aires
    (-139.7, 35.7),   # Tokyo
]

BODIES = [ephem.Sun, ephem.Moon, ephem.Mercury, ephem.Venus, ephem.Mars, ephem.Jupiter,
          ephem.Saturn, ephem.Uranus, ephem.Neptune]


def dates():
    """A few dozen instants from 1600 to 2100: (year, month, day, universal hours)."""
    years = list(range(1600, 2100, 12)) + [2100]
    return [(year, 1 + (i * 5) % 12, 1 + (i * 7) % 28, (i * 3.75) % 24)
            for i, year in enumerate(years)]


def ecliptic_of_date(body_class, when):
    body = body_class()
    body.compute(when, epoch=when)
    equatorial = ephem.Equatorial(body.a_ra, body.a_dec, epoch=when)
    return math.degrees(ephem.Ecliptic(equatorial, epoch=when).lon) % 360.0


def pluto_of_date(when):
    result = (ctypes.c_double * 6)()
    error = ctypes.create_string_buffer(256)
    flags = SEFLG_MOSEPH | SEFLG_NONUT | SEFLG_NOGDEFL | SEFLG_NOABERR
    # ephem.Date counts days from JD 2415020.0.
    if SWE.swe_calc_ut(float(when) + 2415020.0, SE_PLUTO, flags, result, error) < 0:
        raise RuntimeError(error.value.decode())
    return result[0] % 360.0


def centuries_from_j2000(when):
    # ephem.Date counts days from 1899 December 31 12h; J2000 is day 36525.0 of that count.
    return (float(when) - 36525.0) / 36525.0


def mean_node(when):
    t = centuries_from_j2000(when)
    node = 125.0445479 - 1934.1362891 * t + 0.0020754 * t * t + t ** 3 / 467441.0 \
        - t ** 4 / 60616000.0
    return node % 360.0


def mean_obliquity(when):
    t = centuries_from_j2000(when)
    seconds = 84381.448 - 46.8150 * t - 0.00059 * t * t + 0.001813 * t ** 3
    return math.radians(seconds / 3600.0)


def angles(when, west_longitude, latitude):
    observer = ephem.Observer()
    observer.lon = str(-west_longitude)
    observer.lat = str(latitude)
    observer.date = when
    ramc = float(observer.sidereal_time())
    eps = mean_obliquity(when)
    phi = math.radians(latitude)
    asc = math.atan2(math.cos(ramc),
                     -(math.sin(ramc) * math.cos(eps) + math.tan(phi) * math.sin(eps)))
    mc = math.atan2(math.sin(ramc), math.cos(ramc) * math.cos(eps))
    return math.degrees(asc) % 360.0, math.degrees(mc) % 360.0


def write_positions():
    lines = [
        "# Reference positions from an independent ephemeris (tools/make_ephemeris_fixture.py).",
        "# Longitudes in degrees, mean equinox of date, geocentric.",
        "# year month day ut_hours west_longitude latitude"
        " sun moon mercury venus mars jupiter saturn uranus neptune pluto node asc mc",
    ]
    for i, (year, month, day, hours) in enumerate(dates()):
        west_longitude, latitude = PLACES[i % len(PLACES)]
        whole = int(hours)
        minutes = (hours - whole) * 60.0
        when = ephem.Date((year, month, day, whole, int(minutes), (minutes % 1) * 60.0))
        values = [ecliptic_of_date(b, when) for b in BODIES]
        values.append(pluto_of_date(when))
        values.append(mean_node(when))
        values.extend(angles(when, west_longitude, latitude))
        lines.append(" ".join([f"{year:d} {month:d} {day:d} {hours:.4f} {west_longitude:.2f} "
                               f"{latitude:.2f}"] + [f"{v:.5f}" for v in values]))
    with open(os.path.join(DATA, "reference_positions.txt"), "w", encoding="ascii") as out:
        out.write("\n".join(lines) + "\n")


def write_houses():
    lines = [
        "# Reference house cusps from an independent library (tools/make_ephemeris_fixture.py).",
        "# system (1 Placidus, 2 Koch, 5 Campanus) ramc_degrees latitude_degrees"
        " obliquity_degrees cusp1 .. cusp12 (degrees)",
    ]
    codes = {1: b"P", 2: b"K", 5: b"C"}
    for system, code in codes.items():
        for latitude in (-60.0, -41.5, -12.25, 0.5, 23.0, 40.7, 51.5, 65.0):
            for step in range(12):
                ramc = (7.0 + 30.0 * step + 3.1 * latitude) % 360.0
                obliquity = 23.44 if step % 2 else 23.46
                cusps = (ctypes.c_double * 13)()
                ascmc = (ctypes.c_double * 10)()
                if SWE.swe_houses_armc(ramc, latitude, obliquity, ord(code), cusps, ascmc) < 0:
                    continue
                lines.append(" ".join([f"{system:d} {ramc:.4f} {latitude:.4f} {obliquity:.4f}"] +
                                      [f"{cusps[i]:.5f}" for i in range(1, 13)]))
    with open(os.path.join(DATA, "reference_houses.txt"), "w", encoding="ascii") as out:
        out.write("\n".join(lines) + "\n")


def main():
    write_positions()
    write_houses()


if __name__ == "__main__":
    main()
