#!/usr/bin/env bash
# Regenerates the pictures of docs/ with the program itself: the main menu, a chart table, the
# chart wheel and the United States map as the program shows them, and the vector wheel, the
# bi-wheel of two saved charts and the aspect grid as SVG files.
# Usage: tools/make_screenshots.sh [path/to/celestra]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
celestra=${1:-$top/build/celestra}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
chart='2\n7.4.1976\npm\n3.30\n5\n74.00\n40.45\ny'
printf '' | "$celestra" --keys - --screenshot "$top/docs/main_menu.png" >/dev/null
printf "$chart" | "$celestra" --keys - --screenshot "$top/docs/chart_table.png" >/dev/null
printf "5\\ny$chart" | "$celestra" --keys - --screenshot "$top/docs/chart_wheel.png" >/dev/null
printf '7\n1\n' | "$celestra" --keys - --screenshot "$top/docs/us_map.png" >/dev/null
# Two charts saved in the scratch directory's own CHART.ZOD, for the bi-wheel.
first=(--date 7.4.1976 --time 3.30 --ampm PM --zone 5 --long 74.00 --lat 40.45 --name "JOHN DOE")
second=(--date 3.21.1985 --time 10.30 --ampm AM --zone 5 --long 73.57 --lat 40.45
        --name "MARY ROE")
"$celestra" chart "${first[@]}" --save --wheel "$top/docs/wheel.svg" \
  --grid "$top/docs/aspect_grid.svg" >/dev/null 2>&1
"$celestra" chart "${second[@]}" --save >/dev/null 2>&1
"$celestra" compare 1 2 --wheel "$top/docs/bi_wheel.svg" >/dev/null
echo "pictures written to $top/docs"
