#!/usr/bin/env bash
# Configures scratch copies of the source tree to check what the configuration refuses:
#  - a source, test or build file that is renamed away stops it, naming the file (no file the
#    build names may be skipped quietly);
#  - missing packages are reported all at once, each with its Debian package.
# Usage: configure_test.sh SOURCE_DIR
set -uo pipefail
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

tar -C "$src" --exclude='./build*' --exclude=./.git -cf "$work/tree.tar" .

# configure NAME [CMAKE ARGS...]: a fresh copy of the tree in $work/NAME, configured; the
# output is in $work/NAME.log and the status is cmake's.
fresh_copy() { mkdir -p "$work/$1/src" && tar -C "$work/$1/src" -xf "$work/tree.tar"; }
configure() {
  local name=$1
  shift
  cmake -S "$work/$name/src" -B "$work/$name/build" -DCELESTRA_TESTS=ON "$@" >"$work/$name.log" 2>&1
}

# Each named file, moved away in a copy of its own.
renamed=(
  tests/engine/moon_test.cpp
  tests/fuzz/fuzz_gazetteer.cpp
  tests/graphics/wheel_tests.cmake
  engine/moon.cpp
  platform/canvas_sources.cmake
  tests/e2e/terminal_test.cpp
)
i=0
for file in "${renamed[@]}"; do
  i=$((i + 1))
  (
    fresh_copy "renamed$i"
    mv "$work/renamed$i/src/$file" "$work/renamed$i/src/$file.moved"
    if configure "renamed$i"; then
      echo "FAIL: configured without $file"
    elif ! grep -q "$(basename "$file")" "$work/renamed$i.log"; then
      echo "FAIL: the configuration failed without naming $file:"
      tail -20 "$work/renamed$i.log"
    fi
  ) >"$work/renamed$i.result" &
done

# Two packages made unfindable: both are named in one configuration, with their packages.
(
  fresh_copy missing
  if configure missing -DCMAKE_DISABLE_FIND_PACKAGE_PNG=ON \
      -DCMAKE_DISABLE_FIND_PACKAGE_nlohmann_json=ON -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON; then
    echo "FAIL: configured without libpng, nlohmann-json and GoogleTest"
  else
    for package in libpng-dev nlohmann-json3-dev libgtest-dev; do
      grep -q "^ *sudo apt-get install -y .*$package" "$work/missing.log" && grep -q "^ *$package (" "$work/missing.log" ||
        { echo "FAIL: $package not in the one install line:"; tail -20 "$work/missing.log"; }
    done
  fi
) >"$work/missing.result" &
wait

for result in "$work"/*.result; do
  if [ -s "$result" ]; then
    cat "$result"
    failures=$((failures + 1))
  fi
done
[ "$failures" = 0 ] && echo "every case refused as it should be"
exit "$failures"
