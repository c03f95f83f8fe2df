#!/usr/bin/env bash
# Regenerates the pictures of docs/ with the program itself: the main menu, a chart table, the
# chart wheel and the United States map. Usage: tools/make_screenshots.sh [path/to/celestra]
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
echo "pictures written to $top/docs"
