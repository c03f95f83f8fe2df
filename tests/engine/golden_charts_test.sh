#!/usr/bin/env bash
# golden_charts_test.sh TOOL PATH COUNT EVERY GOLDEN OUT: the readable form of the first COUNT
# charts of the digest's sequence on the engine's path PATH (celestra_chart_golden) must be the
# committed GOLDEN file; where it is not, the first lines of the difference name the chart and
# the point. Skipped (77) where the processor cannot run the path. CELESTRA_UPDATE_GOLDEN=1
# writes GOLDEN instead.
set -u
tool=$1 path=$2 count=$3 every=$4 golden=$5 out=$6
"$tool" --path="$path" "$count" "$every" >"$out"
status=$?
[ "$status" = 77 ] && exit 77
[ "$status" = 0 ] || { echo "celestra_chart_golden failed with status $status"; exit 1; }
if [ -n "${CELESTRA_UPDATE_GOLDEN:-}" ]; then
  cp "$out" "$golden"
  exit 0
fi
cmp -s "$golden" "$out" && exit 0
echo "the $path path's charts differ from $golden (- committed, + now):"
diff -u "$golden" "$out" | sed -n '3,80p'
exit 1
