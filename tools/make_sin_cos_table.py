#!/usr/bin/env python3
"""The table of the portable sine and cosine, engine/sin_cos_table.hpp.

The portable path's sine and cosine (engine/portable_sin_cos.cpp) reduce x to x = j s + r with
s = 2 pi / 128 and |r| <= s / 2, and take sin j s and cos j s from the table, each as the
nearest double h and the nearest double l to the rest (h + l carries about 107 bits). The h of
each is stored as its two halves h1 + h2 = h (Veltkamp's split at 27 bits), so that the products
with r can be formed exactly without a fused multiply-add. The step s is held in three parts:
s1 and s2 of 32 significant bits (k s1 and k s2 exact for |k| < 2^21) and s3, their rest.

Every value comes from mpmath at 300 bits, rounded to the nearest double; sin and cos of the
multiples of pi / 2 are exact (0 and +-1).

Usage:
  make_sin_cos_table.py > engine/sin_cos_table.hpp   (then clang-format -i the file)
  make_sin_cos_table.py --check engine/sin_cos_table.hpp
      exits 1, naming each number that differs, unless the file's numbers are these to the
      last bit.
"""
import re
import sys

import mpmath as mp

mp.mp.prec = 300

STEPS = 128


def nearest(x, bits=53):
    """x rounded to the nearest binary number of `bits` significant bits, as a float."""
    if x == 0:
        return 0.0
    m, e = mp.frexp(x)
    return float(mp.ldexp(mp.nint(m * 2**bits), e - bits))


def split(h):
    """Veltkamp's split of h into h1 (26 bits) + h2."""
    c = 134217729.0 * h
    h1 = c - (c - h)
    h2 = h - h1
    assert h1 + h2 == h
    return h1, h2


def tables():
    step = 2 * mp.pi / STEPS
    s1 = nearest(step, 32)
    s2 = nearest(step - s1, 32)
    s3 = nearest(step - s1 - s2)
    constants = {
        "kSinCosStep1": s1,
        "kSinCosStep2": s2,
        "kSinCosStep3": s3,
        "kSinCosInverseStep": nearest(1 / step),
    }
    rows = []
    for j in range(STEPS):
        if j % (STEPS // 4) == 0:
            quarter = j // (STEPS // 4)
            s, c = [(0, 1), (1, 0), (0, -1), (-1, 0)][quarter]
            s, c = mp.mpf(s), mp.mpf(c)
        else:
            s, c = mp.sin(j * step), mp.cos(j * step)
        sh, ch = nearest(s), nearest(c)
        sl, cl = nearest(s - sh), nearest(c - ch)
        rows.append([*split(sh), sl, *split(ch), cl])
    return constants, rows


def header(constants, rows):
    out = [
        "#pragma once",
        "",
        "// The table of the portable sine and cosine (engine/portable_sin_cos.cpp), made by",
        "// tools/make_sin_cos_table.py from mpmath at 300 bits; the engine tests make it again and",
        "// compare. x = j s + r with s = 2 pi / 128: sin j s = sinHigh1 + sinHigh2 + sinLow and",
        "// cos j s = cosHigh1 + cosHigh2 + cosLow, the high parts the halves of the nearest double.",
        "",
        "#include <array>",
        "",
        "namespace celestra::engine {",
        "",
        "struct SinCosTableEntry {",
        "  double sinHigh1, sinHigh2, sinLow;",
        "  double cosHigh1, cosHigh2, cosLow;",
        "};",
        "",
        "// s = kSinCosStep1 + kSinCosStep2 + kSinCosStep3 (the first two of 32 significant bits),",
        "// and 1 / s.",
    ]
    for name, value in constants.items():
        out.append(f"inline constexpr double {name} = {value.hex()};")
    out.append("")
    out.append(f"inline constexpr std::array<SinCosTableEntry, {STEPS}> kSinCosTable{{{{")
    for r in rows:
        out.append("    {" + ", ".join(v.hex() for v in r) + "},")
    out.append("}};")
    out.append("")
    out.append("}  // namespace celestra::engine")
    return "\n".join(out) + "\n"


HEX = r"[-+]?0x[0-9a-fA-F]+(?:\.[0-9a-fA-F]*)?p[-+]?\d+"


def check(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    constants, rows = tables()
    differ = 0
    for name, want in constants.items():
        match = re.search(re.escape(name) + r"\s*=\s*(" + HEX + ")", text)
        if not match or float.fromhex(match.group(1)) != want:
            print(f"{path}: {name} differs from {want.hex()}", file=sys.stderr)
            differ += 1
    body = re.search(r"kSinCosTable\{\{(.*?)\}\};", text, re.S)
    got = [float.fromhex(x) for x in re.findall(HEX, body.group(1))] if body else []
    flat = [v for r in rows for v in r]
    if len(got) != len(flat):
        print(f"{path}: kSinCosTable missing or of another length", file=sys.stderr)
        differ += 1
    else:
        for i, (g, want) in enumerate(zip(got, flat)):
            if g != want:
                print(f"{path}: kSinCosTable[{i // 6}] field {i % 6} is {g.hex()}, "
                      f"mpmath gives {want.hex()}", file=sys.stderr)
                differ += 1
    if differ:
        print(f"{differ} numbers differ", file=sys.stderr)
        return 1
    print(f"{path}: every number is the generator's")
    return 0


def main(argv):
    if len(argv) == 3 and argv[1] == "--check":
        return check(argv[2])
    if len(argv) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    sys.stdout.write(header(*tables()))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
