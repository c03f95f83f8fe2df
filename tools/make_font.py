#!/usr/bin/env python3
"""Generates platform/font8x8.cpp, the 8x8 glyphs of the 256 CP437 codes.

The glyphs come from two Debian console fonts of the package console-setup-linux, Uni2-VGA8
and FullGreek-VGA8 (/usr/share/consolefonts/*.psf.gz); Debian's copyright file for
console-setup states: "All console fonts are public domain by nature."  Each CP437 code takes
the glyph that one of these fonts lists first for the code's Unicode character (a glyph that a
font only offers as a stand-in for a character is not used). The two fonts agree wherever both
have a glyph. Their glyphs for the Greek letters and mathematical signs 224-240 do not show
those characters, and a few characters are missing; those glyphs are drawn by hand below.

Usage:
  tools/make_font.py [--fonts DIR] [--out PATH]

When the fonts are not installed, the package can be unpacked without installing it:
  apt-get download console-setup-linux && dpkg-deb -x console-setup-linux_*.deb /tmp/cs
  tools/make_font.py --fonts /tmp/cs/usr/share/consolefonts
"""

import argparse
import gzip
import os
import struct
import sys

DEFAULT_FONTS = "/usr/share/consolefonts"
FONT_FILES = ["Uni2-VGA8.psf.gz", "FullGreek-VGA8.psf.gz"]
REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_OUT = os.path.join(REPO, "platform", "font8x8.cpp")

# The symbols a PC shows for codes 1-31 and 127; codes 128-255 follow Python's cp437 codec.
LOW_SYMBOLS = [
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
]


def unicode_of(code):
    if code < 32:
        return LOW_SYMBOLS[code]
    if code == 127:
        return 0x2302
    if code == 255:
        return 0x00A0
    return ord(bytes([code]).decode("cp437"))


# Glyphs drawn by hand ('#' = pixel on), for characters the fonts lack or do not show.
HAND_DRAWN = {
    16: ["#.......", "###.....", "#####...", "#######.",
         "#####...", "###.....", "#.......", "........"],  # right-pointing pointer
    17: ["......#.", "....###.", "..#####.", "#######.",
         "..#####.", "....###.", "......#.", "........"],  # left-pointing pointer
    158: ["###.....", "#..#....", "#..#.#..", "###.###.",
          "#....#..", "#....#.#", "#.....#.", "........"],  # peseta sign
    169: ["........", "........", "######..", "##......",
          "##......", "........", "........", "........"],  # reversed not sign
    224: ["........", "........", ".###.##.", "##.###..",
          "##..#...", "##.###..", ".###.##.", "........"],  # alpha
    226: ["#######.", "##...##.", "##......", "##......",
          "##......", "##......", "##......", "........"],  # Gamma
    227: ["........", "#######.", ".##.##..", ".##.##..",
          ".##.##..", ".##.##..", ".##.##..", "........"],  # pi
    228: ["#######.", "##...##.", ".##.....", "..##....",
          ".##.....", "##...##.", "#######.", "........"],  # Sigma
    229: ["........", "........", ".######.", "##.##...",
          "##.##...", "##.##...", ".###....", "........"],  # sigma
    231: ["........", ".###.##.", "##.###..", "...##...",
          "...##...", "...##...", "...##...", "........"],  # tau
    232: ["######..", "..##....", ".####...", "##..##..",
          "##..##..", ".####...", "..##....", "######.."],  # Phi
    233: ["..###...", ".##.##..", "##...##.", "#######.",
          "##...##.", ".##.##..", "..###...", "........"],  # Theta
    234: ["..###...", ".##.##..", "##...##.", "##...##.",
          ".##.##..", ".##.##..", "###.###.", "........"],  # Omega
    235: ["..###...", ".##.....", "..##....", ".####...",
          "##..##..", "##..##..", ".####...", "........"],  # delta
    236: ["........", "........", ".##.##..", "##.#.##.",
          "##.#.##.", ".##.##..", "........", "........"],  # infinity
    237: ["......##", ".....##.", ".######.", "##.##.##",
          "##.##.##", ".######.", ".##.....", "##......"],  # phi
    238: ["..###...", ".##.....", "##......", "#####...",
          "##......", ".##.....", "..###...", "........"],  # epsilon
    239: [".####...", "##..##..", "##..##..", "##..##..",
          "##..##..", "##..##..", "##..##..", "........"],  # intersection
    240: ["........", "#######.", "........", "#######.",
          "........", "#######.", "........", "........"],  # identical to
}


def load_psf1(path):
    """Returns the glyphs of a PSF1 font, keyed by the first Unicode character each lists."""
    with gzip.open(path) as f:
        data = f.read()
    if data[:2] != b"\x36\x04":
        sys.exit(f"{path}: not a PSF1 font")
    mode, height = data[2], data[3]
    if height != 8:
        sys.exit(f"{path}: glyphs are {height} rows high, not 8")
    count = 512 if mode & 1 else 256
    glyphs = [data[4 + i * height:4 + (i + 1) * height] for i in range(count)]
    if not mode & 6:
        sys.exit(f"{path}: no Unicode table")
    table = {}
    pos = 4 + count * height
    index = 0
    first = True
    while index < count and pos + 2 <= len(data):
        (value,) = struct.unpack_from("<H", data, pos)
        pos += 2
        if value == 0xFFFF:
            index += 1
            first = True
        elif value == 0xFFFE:
            first = False  # character sequences follow; they are not used
        elif first:
            table.setdefault(value, glyphs[index])
            first = False
    return table


def rows_of(art):
    return bytes(int(row.replace("#", "1").replace(".", "0"), 2) for row in art)


def build(font_dir):
    tables = [load_psf1(os.path.join(font_dir, name)) for name in FONT_FILES]
    result = []
    for code in range(256):
        cp = unicode_of(code)
        if code in (0, 32, 255):
            result.append((bytes(8), cp, "blank"))
        elif code in HAND_DRAWN:
            result.append((rows_of(HAND_DRAWN[code]), cp, "drawn by hand"))
        else:
            glyph = next((t[cp] for t in tables if cp in t), None)
            if glyph is None:
                sys.exit(f"{font_dir}: no glyph for CP437 code {code} (U+{cp:04X})")
            result.append((glyph, cp, ""))
    return result


def render(entries):
    drawn = ", ".join(str(code) for code in sorted(HAND_DRAWN))
    lines = [
        "// Generated by tools/make_font.py from the Debian console fonts Uni2-VGA8 and",
        "// FullGreek-VGA8 (package console-setup-linux); do not edit. Debian's copyright file for",
        "// console-setup: \"All console fonts are public domain by nature.\" The glyphs of codes",
        f"// {drawn}",
        "// are drawn by hand in the script. Each glyph is 8 rows, top first; bit 7 is the leftmost",
        "// pixel.",
        "#include \"platform/font8x8.hpp\"",
        "",
        "namespace celestra::platform {",
        "",
        "const std::uint8_t kFont8x8[256][8] = {",
    ]
    for code, (rows, cp, note) in enumerate(entries):
        values = ", ".join(f"0x{b:02X}" for b in rows)
        comment = f"{code:3d} U+{cp:04X}" + (f" {note}" if note else "")
        lines.append(f"    {{{values}}},  // {comment}")
    lines += ["};", "", "}  // namespace celestra::platform", ""]
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--fonts", default=DEFAULT_FONTS)
    parser.add_argument("--out", default=DEFAULT_OUT)
    args = parser.parse_args()
    for name in FONT_FILES:
        if not os.path.exists(os.path.join(args.fonts, name)):
            sys.exit(f"{args.fonts}/{name} not found; see the usage notes in {__file__}")
    text = render(build(args.fonts))
    with open(args.out, "w", encoding="ascii") as f:
        f.write(text)


if __name__ == "__main__":
    main()
