#!/usr/bin/env bash
# The layers hold: no source file includes a header of a layer above its own (docs/HACKING.md
# draws them). Each folder may include its own headers and those of the layers it builds on:
#
#   app, web                                   the program, its batch commands, the browser edition
#   listings -> compare -> database -> chart   the subsystems (graphics -> chart)
#   shell                                      the dialogues' frame, above platform
#   engine        platform                     independent of each other
#   base                                       Failure and the few shared small types
#
# No layer includes the tests, the benchmarks or the tools. The check runs over the source tree
# and then over a scratch tree with one wrong include, which it must refuse.
# Usage: layers_test.sh SOURCE_DIR
set -uo pipefail

declare -A below=(
  [base]=""
  [engine]="base"
  [platform]="base"
  [shell]="base platform"
  [chart]="base engine platform shell"
  [database]="base engine platform shell chart"
  [compare]="base engine platform shell chart database"
  [listings]="base engine platform shell chart database compare"
  [graphics]="base engine platform shell chart"
  [app]="base engine platform shell chart database compare listings graphics"
  [web]="base engine platform shell chart database compare listings graphics app"
)
forbidden="tests bench tools"

# check ROOT: prints every include from a layer above (or from tests, benchmarks, tools) and
# returns the number found (at most 255).
check() {
  local root=$1 found=0 layer file line included
  for layer in "${!below[@]}"; do
    [ -d "$root/$layer" ] || continue
    while IFS= read -r file; do
      while IFS= read -r line; do
        included=${line#*\"}
        included=${included%%/*}
        [ "$included" = "$layer" ] && continue
        if [[ " ${below[$layer]} " == *" $included "* ]]; then continue; fi
        if [ -z "${below[$included]+set}" ] && [[ " $forbidden " != *" $included "* ]]; then
          continue
        fi
        echo "${file#"$root"/}: includes $included/ (${layer}/ may include: ${below[$layer]:-nothing})"
        found=$((found + 1))
      done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z0-9_]+/' "$file")
    done < <(find "$root/$layer" \( -name node_modules -o -name tests \) -prune -o -type f \
                  \( -name '*.cpp' -o -name '*.hpp' -o -name '*.h' -o -name '*.cc' -o -name '*.inc' \) \
                  -print)
  done
  return $((found > 255 ? 255 : found))
}

src=$1
failures=0
if ! check "$src"; then
  echo "FAIL: includes from a layer above (see docs/HACKING.md)"
  failures=$((failures + 1))
fi

# The check itself: a scratch tree whose engine includes the platform, and whose shell includes
# the app, must be refused with both named.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/engine/x86" "$work/shell" "$work/platform"
printf '#include "base/failure.hpp"\n#include "engine/angles.hpp"\n' >"$work/engine/good.cpp"
printf '#include <cmath>\n  #include "platform/files.hpp"\n' >"$work/engine/x86/bad.cpp"
printf '#include "platform/screen.hpp"\n#include "app/exit_status.hpp"\n' >"$work/shell/bad.hpp"
printf '#include "tests/support/scratch_directory.hpp"\n' >"$work/platform/bad.cpp"
report=$(check "$work")
count=$?
if [ "$count" != 3 ] || ! grep -q 'engine/x86/bad.cpp: includes platform/' <<<"$report" ||
   ! grep -q 'shell/bad.hpp: includes app/' <<<"$report" ||
   ! grep -q 'platform/bad.cpp: includes tests/' <<<"$report"; then
  echo "FAIL: the check missed a wrong include in the scratch tree (found $count):"
  echo "$report"
  failures=$((failures + 1))
fi
exit $((failures != 0))
