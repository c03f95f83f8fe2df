#!/usr/bin/env bash
# The user's CHANGELOG.md and the Debian package's docs/changelog tell of the same versions:
# every packaged version has its section in CHANGELOG.md with the same date, and the newest
# of them is the version the build declares (its sections above the newest are unreleased).
# Usage: changelog_test.sh SOURCE_DIR PROJECT_VERSION
set -uo pipefail
src=$1
version=$2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# "celestra (0.1.0) unstable; ..." and its " -- NAME <MAIL>  Mon, 21 Dec 2026 ..." line.
mapfile -t packaged < <(sed -n 's/^celestra (\([^)]*\)).*/\1/p' "$src/docs/changelog")
mapfile -t packagedDates < <(sed -n 's/^ -- .*>  [A-Z][a-z][a-z], \(.*\) [0-9:]* [+-][0-9]*$/\1/p' \
                               "$src/docs/changelog")
# "## 0.1.0 — 2026-12-21"
mapfile -t released < <(sed -n 's/^## \([0-9][^ ]*\) — \([0-9-]*\)$/\1 \2/p' "$src/CHANGELOG.md")

[ "${#packaged[@]}" -gt 0 ] || fail "docs/changelog names no version"
[ "${#released[@]}" -gt 0 ] || fail "CHANGELOG.md has no released version"
[ "${#packaged[@]}" = "${#packagedDates[@]}" ] || fail "docs/changelog: a version without its date line"
[ "${packaged[0]:-}" = "$version" ] ||
  fail "docs/changelog's newest version ${packaged[0]:-none} is not the build's $version"
[ "${released[0]%% *}" = "$version" ] ||
  fail "CHANGELOG.md's newest release ${released[0]%% *} is not the build's $version"
for i in "${!packaged[@]}"; do
  wanted="${packaged[$i]} $(date -u -d "${packagedDates[$i]:-}" +%Y-%m-%d 2>/dev/null)"
  found=0
  for entry in "${released[@]}"; do [ "$entry" = "$wanted" ] && found=1; done
  [ "$found" = 1 ] || fail "CHANGELOG.md has no section '## ${wanted/ / — }' for the packaged version"
done
exit $((failures != 0))
