#!/usr/bin/env python3
"""The linker script app/startup_order.ld: the functions of the program that a chart command
runs, in one output section ahead of the rest of the code.

Compiled with -ffunction-sections, each function is a section of its own, .text.NAME (NAME
its mangled name), and GNU ld lays them out in the order of the object files. A command then
touches code all over the binary's 4 MB, and every page fault maps another stretch of it; the
functions gathered at the start take a few stretches. The list comes from callgrind: every
function of the program's own file that the command runs (the C++ runtime's, linked from its
archive, among them). A name that no longer exists matches nothing, so a stale list costs
only speed.

Usage (valgrind installed; BINARY is a build of the program):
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
                    if m.group(1) == "fn" and current == os.path.realpath(binary):
                        ids.add(m.group(2))
    found = set()
    for i in ids:
        # callgrind marks recursion levels with 'N; only mangled names name sections.
        name = re.sub(r"'\d+$", "", names.get(i, ""))
        if re.fullmatch(r"_Z[0-9A-Za-z_.$]+", name):
            found.add(name)
    return sorted(found)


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
    for name in functions:
        print("    *(.text.%s)" % name)
    print("  }")
    print("}")
    print("INSERT BEFORE .text;")


if __name__ == "__main__":
    main()
