#!/usr/bin/env python3
"""The linker script app/startup_order.ld: the functions of the program that a chart command
runs, in one output section ahead of the rest of the code.

Compiled with -ffunction-sections, each function is a section of its own, .text.NAME (NAME
its mangled name), and GNU ld lays them out in the order of the object files. A command then
touches code all over the binary's 4 MB, and every page fault maps another stretch of it; the
functions gathered at the start take a few stretches. The list comes from callgrind: every
function of the program's own file that the command runs (the C++ runtime's, linked from its
archive, among them), each constructor and destructor under both of its names (callgrind
gives one, the section bears the other), and every function of the x86 vector paths, since
callgrind's processor runs one path and the machine may run another. A name that no longer
exists matches nothing, so a stale list costs only speed.

Usage (valgrind installed; BINARY is a build of the program linked without the script, as
cmake -DCELESTRA_STARTUP_ORDER=OFF makes it: callgrind names no function of a section other
than .text):
  make_startup_order.py BINARY > app/startup_order.ld
"""
import os
import re
import subprocess
import sys
import tempfile

# The anchor command: a chart with the whole JSON document.
COMMAND = ["chart", "--date", "05.03.1962", "--time", "02.30", "--ampm", "PM", "--zone",
           "05.00", "--long", "074.00", "--lat", "40.30", "--json"]


def executed_functions(binary):
    binary = os.path.realpath(binary)
    sections = subprocess.run(["readelf", "-SW", binary], check=True, capture_output=True,
                              text=True).stdout
    if ".text.ordered" in sections:
        sys.exit(binary + " is linked with the script: build it with -DCELESTRA_STARTUP_ORDER=OFF")
    with tempfile.TemporaryDirectory() as scratch:
        out = os.path.join(scratch, "callgrind.out")
        subprocess.run(["valgrind", "--tool=callgrind", "--demangle=no",
                        "--callgrind-out-file=" + out, binary] + COMMAND,
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       cwd=scratch)
        objects, names, current, ids = {}, {}, None, set()
        with open(out) as profile:
            for line in profile:
                line = line.rstrip("\n")
                m = re.match(r"^(c?ob)=\((\d+)\)(?: (.*))?$", line)
                if m:
                    if m.group(3):
                        objects[m.group(2)] = m.group(3)
                    if m.group(1) == "ob":
                        current = objects.get(m.group(2))
                    continue
                m = re.match(r"^(c?fn)=\((\d+)\)(?: (.*))?$", line)
                if m:
                    if m.group(3):
                        names[m.group(2)] = m.group(3)
                    if m.group(1) == "fn" and current == binary:
                        ids.add(m.group(2))
    found = set()
    for i in ids:
        # callgrind marks recursion levels with 'N; only mangled names name sections.
        name = re.sub(r"'\d+$", "", names.get(i, ""))
        if re.fullmatch(r"_Z[0-9A-Za-z_.$]+", name):
            found.add(name)
            # The complete and base object forms of a constructor or destructor are one body.
            for a, b in (("C1", "C2"), ("D1", "D2")):
                for x, y in ((a, b), (b, a)):
                    found.add(re.sub(r"(\d[A-Za-z_0-9]*?)%s(E|I)" % x, r"\g<1>%s\2" % y, name, 1))
    symbols = subprocess.run(["nm", binary], check=True, capture_output=True, text=True).stdout
    for line in symbols.splitlines():
        fields = line.split()
        if len(fields) == 3 and fields[1] in "tT" and re.search(r"Avx2|Avx512", fields[2]):
            found.add(fields[2])
    return sorted(n for n in found if re.fullmatch(r"_Z[0-9A-Za-z_.$]+", n))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    functions = executed_functions(sys.argv[1])
    print("/* Written by tools/make_startup_order.py: the functions a chart command runs, ahead")
    print("   of the rest of the code. */")
    print("SECTIONS")
    print("{")
    print("  .text.ordered :")
    print("  {")
    print("    *crt1.o(.text)")
    for name in functions:
        print("    *(.text.%s)" % name)
    print("  }")
    print("}")
    print("INSERT BEFORE .text;")


if __name__ == "__main__":
    main()
