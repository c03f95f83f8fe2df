#!/usr/bin/python3
"""Writes tests/engine/data/reference_ayanamsas.txt, the named mean ayanamsas from an
independent library: the Swiss Ephemeris library's swe_get_ayanamsa_ut (Debian package
libswe-dev, called through ctypes; the mean ayanamsa, without nutation), at random instants from
1800 to 2100.

Each line: the command-line name, the Julian Day (universal time) and the ayanamsa in degrees.
The fixture is committed; the tests do not need the library. Run from the repository root:
    /usr/bin/python3 tools/make_ayanamsa_fixture.py
"""

import ctypes
import os
import random

SWE = ctypes.CDLL("libswe.so")
SWE.swe_get_ayanamsa_ut.restype = ctypes.c_double
SWE.swe_get_ayanamsa_ut.argtypes = [ctypes.c_double]
SWE.swe_set_sid_mode.argtypes = [ctypes.c_int32, ctypes.c_double, ctypes.c_double]

# The command-line names and the library's sidereal modes.
AYANAMSAS = [("fagan-bradley", 0), ("lahiri", 1), ("deluce", 2), ("raman", 3),
             ("krishnamurti", 5), ("djwhal-khul", 6), ("yukteshwar", 7), ("jn-bhasin", 8),
             ("sassanian", 16), ("galactic-center", 17)]

FIRST = 2378496.5  # 1800 January 1
LAST = 2488069.5   # 2100 January 1
INSTANTS = 400

OUT = os.path.join(os.path.dirname(__file__), "..", "tests", "engine", "data",
                   "reference_ayanamsas.txt")


def main():
    rng = random.Random(29)
    instants = [FIRST, LAST] + [round(rng.uniform(FIRST, LAST), 5) for _ in range(INSTANTS)]
    lines = ["# Mean ayanamsas from an independent library (tools/make_ayanamsa_fixture.py).",
             "# name julian_day_ut ayanamsa_degrees"]
    for name, mode in AYANAMSAS:
        SWE.swe_set_sid_mode(mode, 0, 0)
        for jd in instants:
            lines.append(f"{name} {jd:.5f} {SWE.swe_get_ayanamsa_ut(jd):.7f}")
    with open(OUT, "w", encoding="ascii") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
