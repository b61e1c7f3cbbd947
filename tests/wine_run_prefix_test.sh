#!/usr/bin/env bash
# scripts/wine-run with a prefix that cannot be made: it stops at once with the reason, runs
# nothing, and leaves no prefix marked ready for the next run. Wine's own programs are stood in for
# by scripts, so no real prefix is made.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0

fake() {  # fake <folder> <wineboot body>
  mkdir -p "$1"
  printf '#!/bin/sh\n%s\n' "$2" >"$1/wineboot"
  printf '#!/bin/sh\nexit 0\n' >"$1/wineserver"
  printf '#!/bin/sh\ntouch "%s/wine-ran"\n' "$1" >"$1/wine"
  chmod +x "$1/wineboot" "$1/wineserver" "$1/wine"
}

# name | what wineboot does
cases=(
  "fails|echo 'wine: cannot create the prefix: Permission denied' >&2; exit 1"
  "makes-nothing|exit 0"
  "half-made|mkdir -p \"\$WINEPREFIX\"; touch \"\$WINEPREFIX/system.reg\"; exit 1"
)
for c in "${cases[@]}"; do
  name=${c%%|*}
  bin=$tmp/$name/bin
  fake "$bin" "${c#*|}"
  prefix=$tmp/$name/prefix
  start=$(date +%s)
  PATH="$bin:$PATH" NUVRA_WINEPREFIX=$prefix timeout 60 "$here/../scripts/wine-run" cmd /c exit 0 \
    >"$tmp/$name/out" 2>"$tmp/$name/err"
  code=$?
  took=$(($(date +%s) - start))
  echo "$name: exit $code after ${took}s; $(head -c 300 "$tmp/$name/err" | tr '\n' ' ')"
  [ "$code" != 0 ] && [ "$code" != 124 ] || { echo "  $name: wine-run did not fail"; fail=1; }
  grep -q "could not be made" "$tmp/$name/err" || { echo "  $name: no reason given"; fail=1; }
  [ ! -e "$bin/wine-ran" ] || { echo "  $name: the program was run in a broken prefix"; fail=1; }
  [ ! -e "$prefix/.nuvra-ready" ] || { echo "  $name: the prefix was marked ready"; fail=1; }
  if [ "$name" = fails ]; then
    grep -q "Permission denied" "$tmp/$name/err" || { echo "  $name: wineboot's own words are not shown"; fail=1; }
  fi
done
exit $fail
