#!/usr/bin/env bash
# against_previous.sh BUILD: builds the previous engine's benchmark (bench/previous_engine.txt)
# beside BUILD, runs the chart and search benchmarks of both on one processor, twice each in
# turn, and prints each figure with its ratio to the previous engine's.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
jobs=${JOBS:-$(nproc)}
now=$build/bench/celestra_bench
previous=$build/previous-engine
tree=$(awk '$1 == "tree" {print $2}' bench/previous_engine.txt)
engine_bench=$(awk '$1 == "engine_bench" {print $2}' bench/previous_engine.txt)

if ! git rev-parse --verify -q "$tree^{commit}" >/dev/null ||
   ! git rev-parse --verify -q "$engine_bench^{commit}" >/dev/null; then
  echo "The previous engine ($tree) is not in this checkout's history: no ratios." >&2
  exit 0
fi

if [ ! -x "$previous/build/bench/celestra_bench" ]; then
  echo "Building the previous engine's benchmark ($tree) in $previous ..."
  rm -rf "$previous/src"
  mkdir -p "$previous/src"
  git archive "$tree" | tar -x -C "$previous/src"
  git show "$engine_bench:bench/engine_bench.cpp" >"$previous/src/bench/engine_bench.cpp"
  cmake -S "$previous/src" -B "$previous/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$previous/build" -j "$jobs" --target celestra_bench >/dev/null
fi

# One processor of those the process may use, so that both run on the same core.
pin=()
if command -v taskset >/dev/null; then
  cpu=$(taskset -cp $$ | sed 's/.*: *//; s/[-,].*//')
  pin=(taskset -c "$cpu")
fi
filter='WholeChart|AllPlanets|Moon|HouseCusps|SinglePlanet|SearchAgainstDatabase/1/'
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for round in 1 2; do
  for side in previous now; do
    binary=$now
    [ "$side" = previous ] && binary=$previous/build/bench/celestra_bench
    "${pin[@]}" "$binary" --benchmark_filter="$filter" --benchmark_format=json \
      --benchmark_out="$out/$side-$round.json" --benchmark_out_format=json >/dev/null 2>&1
  done
done
python3 bench/ratio_table.py "$out"/previous-*.json -- "$out"/now-*.json
