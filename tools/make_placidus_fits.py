#!/usr/bin/env python3
"""The fitted polynomials of the Placidus vector steps, engine/placidus_fits.hpp.

Each polynomial interpolates its function at the Chebyshev nodes of its range (degree n: the
n + 1 nodes (a + b) / 2 + (b - a) / 2 cos(pi (k + 1/2) / (n + 1))), solved at 60 significant
digits with mpmath and rounded to the nearest doubles:

  S(z) = (sin t - t) / t^3 and C(z) = (cos t - 1 + z / 2) / z^2, z = t^2, degree 8, for
  0 <= z <= (2 pi / 3 + 0.01)^2: sin t = t + t z S(z), cos t = 1 - z / 2 + z^2 C(z);
  sin t and cos t as polynomials of degree 27 in c for -1/2 <= c <= 1/2, t = acos(c) / (-s f),
  one lane each for the eleventh, twelfth, second and third cusps (s = -1, -1, +1, +1;
  f = 3, 1.5, 1.5, 3).

Usage:
  make_placidus_fits.py > engine/placidus_fits.hpp   (then clang-format -i the file)
  make_placidus_fits.py --check engine/placidus_fits.hpp
      exits 1, naming each coefficient that differs, unless the file's numbers are these to the
      last bit.
"""
import re
import sys

import mpmath as mp

mp.mp.dps = 60

SEMI_ARC_LIMIT = 2 * mp.pi / 3 + mp.mpf("0.01")
# (f, s) of the four lanes.
LANES = [(mp.mpf(3), -1), (mp.mpf("1.5"), -1), (mp.mpf("1.5"), 1), (mp.mpf(3), 1)]


def interpolate(f, a, b, degree):
    """Monomial coefficients of the polynomial through f at the Chebyshev nodes of [a, b]."""
    n = degree + 1
    a, b = mp.mpf(a), mp.mpf(b)
    nodes = [(a + b) / 2 + (b - a) / 2 * mp.cos(mp.pi * (k + mp.mpf(1) / 2) / n) for k in range(n)]
    vandermonde = mp.matrix([[x**j for j in range(n)] for x in nodes])
    return [float(c) for c in mp.lu_solve(vandermonde, mp.matrix([f(x) for x in nodes]))]


def semi_arc_sine(z):
    t = mp.sqrt(z)
    return (mp.sin(t) - t) / t**3 if z != 0 else mp.mpf(-1) / 6


def semi_arc_cosine(z):
    return (mp.cos(mp.sqrt(z)) - 1 + z / 2) / z**2 if z != 0 else mp.mpf(1) / 24


def tables():
    """The tables by name: lists of doubles, the shares' as 28 rows of 4 lanes."""
    zmax = SEMI_ARC_LIMIT**2
    out = {
        "kSemiArcSine": interpolate(semi_arc_sine, 0, zmax, 8),
        "kSemiArcCosine": interpolate(semi_arc_cosine, 0, zmax, 8),
    }
    sines, cosines = [], []
    for f, s in LANES:
        sines.append(interpolate(lambda c: mp.sin(mp.acos(c) / (-s * f)), -0.5, 0.5, 27))
        cosines.append(interpolate(lambda c: mp.cos(mp.acos(c) / (-s * f)), -0.5, 0.5, 27))
    out["kSineOfShare"] = [[lane[k] for lane in sines] for k in range(28)]
    out["kCosineOfShare"] = [[lane[k] for lane in cosines] for k in range(28)]
    return out


def header(t):
    def row(values):
        return "{" + ", ".join(repr(v) for v in values) + "}"

    def rows(name):
        return ",\n".join("    " + row(r) for r in t[name])

    return f"""#pragma once

// The fitted polynomials of the Placidus vector steps (engine/x86/placidus_x86.cpp), made by
// tools/make_placidus_fits.py: each interpolates its function at the Chebyshev nodes of its
// range, at 60 digits, rounded to doubles. The engine tests make them again and compare.

#include <array>

namespace celestra::engine {{

// The iteration starts at RA = RAMC + start for the eleventh, twelfth, second and third cusps.
inline constexpr std::array<double, 4> kPlacidusStarts{{30.0, 60.0, 120.0, 150.0}};

// S and C of the semi-arc share's sine and cosine for |t| <= 2 pi / 3 + 0.01:
// sin t = t + t z S(z) and cos t = 1 - z / 2 + z^2 C(z), z = t^2, S and C of degree 8 (the
// interpolation's errors below 1E-19).
inline constexpr std::array<double, 9> kSemiArcSine{row(t["kSemiArcSine"])};
inline constexpr std::array<double, 9> kSemiArcCosine{row(t["kSemiArcCosine"])};

// The coefficients of degree 0 to 27 of each lane's sin t and cos t as polynomials in c for
// |c| <= 1/2, t = acos(c) / (-s f): sin(acos(c) / 3), sin(2 acos(c) / 3) and their negatives,
// cos(acos(c) / 3) and cos(2 acos(c) / 3) (the interpolation's errors below 1E-18).
inline constexpr double kSineOfShare[28][4] = {{
{rows("kSineOfShare")}}};
inline constexpr double kCosineOfShare[28][4] = {{
{rows("kCosineOfShare")}}};

}}  // namespace celestra::engine
"""


def numbers_in(text, name):
    """The numbers of the initialiser of `name` in a header."""
    match = re.search(re.escape(name) + r"[^{=]*(?:=\s*)?\{(.*?)\};", text, re.S)
    if not match:
        return None
    body = match.group(1)
    return [float(x) for x in re.findall(r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?", body)]


def check(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    differ = 0
    for name, values in tables().items():
        flat = [v for r in values for v in r] if isinstance(values[0], list) else values
        got = numbers_in(text, name)
        if got is None or len(got) != len(flat):
            print(f"{path}: {name} missing or of another length", file=sys.stderr)
            differ += 1
            continue
        for i, (g, want) in enumerate(zip(got, flat)):
            if g != want:
                where = f"[{i // 4}][{i % 4}]" if len(flat) == 112 else f"[{i}]"
                print(f"{path}: {name}{where} is {g!r}, the fit gives {want!r}", file=sys.stderr)
                differ += 1
    if differ:
        print(f"{differ} coefficients differ", file=sys.stderr)
        return 1
    print(f"{path}: every coefficient is the fit's")
    return 0


def main(argv):
    if len(argv) == 3 and argv[1] == "--check":
        return check(argv[2])
    if len(argv) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    sys.stdout.write(header(tables()))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
