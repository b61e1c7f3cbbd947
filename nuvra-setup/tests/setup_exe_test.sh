#!/usr/bin/env bash
# The setup program itself: when its window cannot be made it writes one "Error: " line to
# standard error and exits 1.
set -euo pipefail
exe=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
run="$here/../../scripts/wine-run"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

set +e
env -u DISPLAY NUVRA_FRESH_PREFIX=1 "$run" "$exe" >"$out/stdout" 2>"$out/stderr"
code=$?
set -e
errors=$(grep -c '^Error: ' "$out/stderr" || true)
if [ $code != 1 ] || [ "$errors" != 1 ] || ! grep -q '^Error: the window could not be created: ' "$out/stderr"; then
  echo "FAIL: without a display: exit $code, stderr:"; cat "$out/stderr"; exit 1
fi
echo "no display: exit 1, $(grep '^Error: ' "$out/stderr")"
