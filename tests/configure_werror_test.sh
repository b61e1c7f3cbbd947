#!/usr/bin/env bash
# scripts/configure makes warnings errors exactly when CI=true, also in a build folder configured
# before with the other choice; a folder that already has the right choice is left alone. cmake is
# stood in for by a script that notes its arguments.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/bin"
printf '#!/bin/sh\necho "$@" >>"%s/cmake-calls"\n' "$tmp" >"$tmp/bin/cmake"
chmod +x "$tmp/bin/cmake"
fail=0

# CI | cached choice (none: a new build folder) | the choice cmake must be given (none: no call)
cases=(
  "true  none ON"
  "-     none OFF"
  "true  OFF  ON"
  "-     ON   OFF"
  "false ON   OFF"
  "true  ON   none"
  "-     OFF  none"
)
for c in "${cases[@]}"; do
  read -r ci cached expected <<<"$c"
  build=$tmp/build
  rm -rf "$build" "$tmp/cmake-calls"
  mkdir -p "$build"
  if [ "$cached" != none ]; then
    touch "$build/build.ninja"
    printf 'CMAKE_BUILD_TYPE:STRING=Release\nNUVRA_WERROR:BOOL=%s\n' "$cached" >"$build/CMakeCache.txt"
  fi
  if [ "$ci" = - ]; then
    env -u CI PATH="$tmp/bin:$PATH" NUVRA_BUILD_DIR="$build" "$here/../scripts/configure"
  else
    CI=$ci PATH="$tmp/bin:$PATH" NUVRA_BUILD_DIR="$build" "$here/../scripts/configure"
  fi
  calls=$(cat "$tmp/cmake-calls" 2>/dev/null)
  if [ "$expected" = none ]; then
    [ -z "$calls" ] || { echo "CI=$ci, cached $cached: cmake was run: $calls"; fail=1; }
  else
    [[ "$calls" == *"-DNUVRA_WERROR=$expected"* ]] ||
      { echo "CI=$ci, cached $cached: expected -DNUVRA_WERROR=$expected, cmake got: ${calls:-no call}"; fail=1; }
  fi
done
[ "$fail" = 0 ] && echo "all ${#cases[@]} cases as expected"
exit $fail
