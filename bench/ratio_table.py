#!/usr/bin/env python3
"""ratio_table.py PREVIOUS.json... -- NOW.json...: the benchmarks both runs have, each with the
better of its runs on either side and the ratio previous / now (for rates, now / previous), so
that a figure above 1 is a gain."""
import json
import sys


def best(paths):
    figures = {}
    for path in paths:
        with open(path, encoding="utf-8") as f:
            for b in json.load(f)["benchmarks"]:
                name = b["name"]
                rate = b.get("per_core/s")
                value = ("rate", rate) if rate else ("time", b["cpu_time"], b["time_unit"])
                old = figures.get(name)
                if old is None or (value[0] == "rate" and value[1] > old[1]) or (
                        value[0] == "time" and value[1] < old[1]):
                    figures[name] = value
    return figures


def shown(value):
    if value[0] == "rate":
        return f"{value[1] / 1e6:.2f} M/s"
    return f"{value[1]:.0f} {value[2]}"


def main():
    split = sys.argv.index("--")
    previous, now = best(sys.argv[1:split]), best(sys.argv[split + 1:])
    print(f"{'benchmark':<44} {'previous':>12} {'now':>12} {'ratio':>7}")
    for name, value in now.items():
        old = previous.get(name)
        if old is None or old[0] != value[0]:
            continue
        ratio = value[1] / old[1] if value[0] == "rate" else old[1] / value[1]
        print(f"{name:<44} {shown(old):>12} {shown(value):>12} {ratio:>6.2f}x")


if __name__ == "__main__":
    main()
