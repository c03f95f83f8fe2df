#!/usr/bin/python3
"""Writes tests/engine/data/reference_added_houses.txt, the cusps of the added house systems
from an independent house routine: the Swiss Ephemeris library's swe_houses_armc (Debian
package libswe-dev, called through ctypes), for random sidereal angles, latitudes and
obliquities.

Each line: a letter naming the system, RAMC, latitude and obliquity in degrees, the library's
Ascendant and Midheaven, and its twelve cusps (degrees). The library moves the Ascendant to the
Descendant inside the polar circles when it falls west of the Midheaven; the Ascendant column
lets the test tell those skies apart.

The fixture is committed; the tests do not need the library. Run from the repository root:
    /usr/bin/python3 tools/make_house_fixture.py
"""

import ctypes
import os
import random

SWE = ctypes.CDLL("libswe.so")
SWE.swe_houses_armc.argtypes = [ctypes.c_double, ctypes.c_double, ctypes.c_double, ctypes.c_int,
                                ctypes.POINTER(ctypes.c_double), ctypes.POINTER(ctypes.c_double)]
SWE.swe_houses_armc.restype = ctypes.c_int

# The command-line names and the library's letters.
SYSTEMS = [("porphyry", "O"), ("whole-sign", "W"), ("regiomontanus", "R"), ("alcabitius", "B"),
           ("morinus", "M"), ("topocentric", "T"), ("meridian", "X"), ("vehlow", "V"),
           ("horizontal", "H"), ("krusinski", "U"), ("carter", "F"), ("sripati", "S"),
           ("apc", "Y")]

SKIES = 2000

OUT = os.path.join(os.path.dirname(__file__), "..", "tests", "engine", "data",
                   "reference_added_houses.txt")


def skies():
    """Random skies: most between the polar circles, a sixth inside them."""
    rng = random.Random(29)
    for i in range(SKIES):
        ramc = round(rng.uniform(0.0, 360.0), 4)
        limit = 89.5 if i % 6 == 0 else 66.0
        latitude = round(rng.uniform(-limit, limit), 4)
        obliquity = round(rng.uniform(22.0, 24.5), 4)
        yield ramc, latitude, obliquity


def main():
    lines = ["# Cusps of the added house systems from an independent library "
             "(tools/make_house_fixture.py).",
             "# letter ramc latitude obliquity ascendant midheaven cusp1 .. cusp12 (degrees)"]
    for ramc, latitude, obliquity in skies():
        for _, letter in SYSTEMS:
            cusps = (ctypes.c_double * 13)()
            ascmc = (ctypes.c_double * 10)()
            SWE.swe_houses_armc(ramc, latitude, obliquity, ord(letter), cusps, ascmc)
            values = [ascmc[0], ascmc[1]] + [cusps[k] for k in range(1, 13)]
            lines.append(f"{letter} {ramc:.4f} {latitude:.4f} {obliquity:.4f} " +
                         " ".join(f"{v:.5f}" for v in values))
    with open(OUT, "w", encoding="ascii") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
