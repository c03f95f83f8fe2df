#!/usr/bin/env bash
# speed_table.sh BUILD: the speed table of the README. Builds the previous engine's benchmark
# (bench/previous_engine.txt) beside BUILD, then runs the chart, cusp, search and import
# benchmarks of this build and of the previous engine in turn, ROUNDS times (default 3), all on
# one processor, and prints each figure's median with the spread of the rounds (lowest to
# highest), the ratio of the medians of each pair of rounds run together, and the whole chart
# beside Swiss Ephemeris when the benchmark was built with it.
#   CPU=N picks the processor (default: the least busy one of those the process may use, over a
#   second); ROUNDS=N the number of rounds.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
jobs=${JOBS:-$(nproc)}
rounds=${ROUNDS:-3}
now=$build/bench/celestra_bench
previous=$build/previous-engine
tree=$(awk '$1 == "tree" {print $2}' bench/previous_engine.txt)
engine_bench=$(awk '$1 == "engine_bench" {print $2}' bench/previous_engine.txt)

have_previous=1
if ! git rev-parse --verify -q "$tree^{commit}" >/dev/null ||
   ! git rev-parse --verify -q "$engine_bench^{commit}" >/dev/null; then
  echo "The previous engine ($tree) is not in this checkout's history: no ratios." >&2
  have_previous=0
fi

if [ "$have_previous" = 1 ]; then
  if [ ! -f "$previous/src/CMakeLists.txt" ]; then
    echo "Building the previous engine's benchmark ($tree) in $previous ..." >&2
    rm -rf "$previous/src"
    mkdir -p "$previous/src"
    git archive "$tree" | tar -x -C "$previous/src"
  fi
  # Its benchmark over random dates alternated the zodiacs; like this one it now takes the
  # tropical chart of every birth.
  git show "$engine_bench:bench/engine_bench.cpp" |
    sed 's/system, 1 + static_cast<int>(i & 1))/system, 1)/' >"$previous/src/bench/engine_bench.new"
  cmp -s "$previous/src/bench/engine_bench.new" "$previous/src/bench/engine_bench.cpp" ||
    mv "$previous/src/bench/engine_bench.new" "$previous/src/bench/engine_bench.cpp"
  rm -f "$previous/src/bench/engine_bench.new"
  [ -f "$previous/build/CMakeCache.txt" ] ||
    cmake -S "$previous/src" -B "$previous/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$previous/build" -j "$jobs" --target celestra_bench >/dev/null
fi

# One processor for every run: the one given, or the least busy of those allowed.
allowed=$(python3 -c 'import os; print(" ".join(map(str, sorted(os.sched_getaffinity(0)))))')
if [ -n "${CPU:-}" ]; then
  cpu=$CPU
else
  cpu=$(python3 - "$allowed" <<'PY'
import sys, time
allowed = set(map(int, sys.argv[1].split()))
def busy():
    out = {}
    for line in open("/proc/stat"):
        f = line.split()
        if f[0].startswith("cpu") and f[0] != "cpu":
            v = list(map(int, f[1:]))
            out[int(f[0][3:])] = (sum(v) - v[3] - v[4], sum(v))
    return out
a = busy(); time.sleep(1); b = busy()
print(min(allowed, key=lambda c: (b[c][0] - a[c][0]) / max(1, b[c][1] - a[c][1])))
PY
)
fi
pin=()
command -v taskset >/dev/null && pin=(taskset -c "$cpu")

filter='WholeChart|AllPlanets|PlanetsRandomDates|SinglePlanet|Moon|HouseCusps|SearchAgainstDatabase/1/|CompareBatch|SwissEphemeris'
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
echo "Pinned to processor $cpu; load average $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) processors; $rounds rounds." >&2
for round in $(seq "$rounds"); do
  sides=(now)
  [ "$have_previous" = 1 ] && sides=(previous now)
  for side in "${sides[@]}"; do
    binary=$now
    [ "$side" = previous ] && binary=$previous/build/bench/celestra_bench
    "${pin[@]}" "$binary" --benchmark_filter="$filter" --benchmark_format=json \
      --benchmark_out="$out/$side-$round.json" --benchmark_out_format=json >/dev/null 2>&1
  done
  # The import on its own: a few iterations of 10,000 charts each.
  "${pin[@]}" "$now" --benchmark_filter='ImportCharts' --benchmark_format=json \
    --benchmark_out="$out/import-$round.json" --benchmark_out_format=json >/dev/null 2>&1
  echo "round $round of $rounds done" >&2
done
python3 bench/speed_table.py "$out"
