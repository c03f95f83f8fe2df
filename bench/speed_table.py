#!/usr/bin/env python3
"""speed_table.py DIR: the README's speed table from the rounds speed_table.sh wrote into DIR
(previous-N.json, now-N.json, import-N.json). Each figure is the median of its rounds with their
lowest and highest; a ratio is the median (lowest, highest) of the rounds' own ratios, each round
of the previous engine paired with the round of this one run right after it, so that a figure
above 1 is a gain."""
import glob
import json
import os
import re
import statistics
import sys

ROWS = [
    ("whole chart, Placidus, fixed date", ["BM_WholeChartPlacidus"]),
    ("whole chart, sidereal Campanus, fixed date", ["BM_WholeChartSiderealCampanus"]),
    ("whole chart, Placidus, random dates 1550–2150", ["BM_WholeChartRandomDates/system:1"]),
    ("whole chart, Koch, random dates 1550–2150", ["BM_WholeChartRandomDates/system:2"]),
    ("whole chart, equal (western), random dates 1550–2150", ["BM_WholeChartRandomDates/system:3"]),
    ("whole chart, equal, eastern, random dates 1550–2150", ["BM_WholeChartRandomDates/system:4"]),
    ("whole chart, Campanus, random dates 1550–2150", ["BM_WholeChartRandomDates/system:5"]),
    ("all planets", ["BM_AllPlanets"]),
    ("all planets, random dates", ["BM_PlanetsRandomDates/planet:0"]),
    ("one planet (transits list), Mercury / Jupiter / Pluto",
     ["BM_SinglePlanet/planet:3", "BM_SinglePlanet/planet:6", "BM_SinglePlanet/planet:10"]),
    ("Moon", ["BM_Moon"]),
    ("angles and cusps, Placidus", ["BM_HouseCusps/system:1"]),
    ("angles and cusps, Koch", ["BM_HouseCusps/system:2"]),
    ("angles and cusps, equal (western)", ["BM_HouseCusps/system:3"]),
    ("angles and cusps, equal, eastern", ["BM_HouseCusps/system:4"]),
    ("angles and cusps, Campanus", ["BM_HouseCusps/system:5"]),
    ("compatibility search, comparisons a second on one core",
     ["BM_SearchAgainstDatabase/1/real_time"]),
    ("compatibility batch, 16 / 8 lanes / pair after pair plainly, a second",
     ["BM_CompareBatch/16", "BM_CompareBatch/8", "BM_CompareBatch/1"]),
]
ANCHOR = "BM_SwissEphemerisChartRandomDates"
CHART = "BM_WholeChartRandomDates/system:1"
IMPORT = "BM_ImportCharts/iterations:3/real_time"
NS = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}


def rounds(directory, side):
    """{round: {name: (kind, value)}}, times in ns, rates per second."""
    out = {}
    for path in glob.glob(os.path.join(directory, f"{side}-*.json")):
        number = int(re.search(r"-(\d+)\.json$", path).group(1))
        with open(path, encoding="utf-8") as f:
            benchmarks = json.load(f)["benchmarks"]
        figures = {}
        for b in benchmarks:
            if b.get("run_type", "iteration") != "iteration" or b.get("error_occurred"):
                continue
            if "per_core/s" in b:
                figures[b["name"]] = ("rate", b["per_core/s"])
            elif "charts/s" in b:
                figures[b["name"]] = ("rate", b["charts/s"])
            else:
                figures[b["name"]] = ("time", b["cpu_time"] * NS[b["time_unit"]])
        out[number] = figures
    return out


def series(by_round, name):
    return [r[name][1] for _, r in sorted(by_round.items()) if name in r]


def kind(by_round, name):
    for r in by_round.values():
        if name in r:
            return r[name][0]
    return None


def shown(value, what):
    if what == "rate":
        return f"{value / 1e6:.2f} M" if value >= 1e5 else f"{value / 1e3:.0f} k"
    if value >= 1e6:
        return f"{value / 1e6:.2f} ms"
    if value >= 1e3:
        return f"{value / 1e3:.2f} µs"
    return f"{value:.0f} ns"


def spread(values, what):
    if not values:
        return "—"
    return (f"{shown(statistics.median(values), what)} "
            f"[{shown(min(values), what)}–{shown(max(values), what)}]")


def ratios(previous, now, name):
    pairs = [(previous[n][name][1], now[n][name][1]) for n in sorted(now)
             if n in previous and name in previous[n] and name in now[n]]
    what = kind(now, name)
    return [(p / q) if what == "time" else (q / p) for p, q in pairs]


def ratio_text(values):
    if not values:
        return "—"
    return f"{statistics.median(values):.2f}× [{min(values):.2f}–{max(values):.2f}]"


def main():
    directory = sys.argv[1]
    previous, now = rounds(directory, "previous"), rounds(directory, "now")
    count = len(now)
    print(f"Medians of {count} rounds [lowest–highest]; ratios previous / now, round by round.\n")
    print("| benchmark | previous | now | ratio |")
    print("|---|---|---|---|")
    for label, names in ROWS:
        names = [n for n in names if series(now, n)]
        if not names:
            continue
        what = kind(now, names[0])
        old = " / ".join(spread(series(previous, n), what) for n in names)
        new = " / ".join(spread(series(now, n), what) for n in names)
        ratio = " / ".join(ratio_text(ratios(previous, now, n)) for n in names)
        if all(not series(previous, n) for n in names):
            old, ratio = "—", "—"
        print(f"| {label} | {old} | {new} | {ratio} |")
    anchor = series(now, ANCHOR)
    if anchor:
        times = [now[n][ANCHOR][1] / now[n][CHART][1] for n in sorted(now)
                 if ANCHOR in now[n] and CHART in now[n]]
        print("\n| whole chart, Placidus, random dates 1550–2150 | time | anchor / this engine |")
        print("|---|---|---|")
        print(f"| this engine | {spread(series(now, CHART), 'time')} | |")
        print(f"| Swiss Ephemeris, Moshier, with speeds | {spread(anchor, 'time')} | "
              f"{ratio_text(times)} |")
    imports = series(rounds(directory, "import"), IMPORT)
    if imports:
        print(f"\nImport of 10,000 generated charts' CSV: {spread(imports, 'rate')} charts a second.")


if __name__ == "__main__":
    main()
