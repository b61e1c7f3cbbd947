#!/usr/bin/env bash
# The program ends cleanly when it ends the moment its last task delivers: run many times in new
# processes, both through a window close and through the exit task, every run must exit 0 and
# keep every task's log record.
set -uo pipefail
probe=$1
runs=${2:-30}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
run="$here/../../../scripts/wine-run"
out=$(mktemp -d)
# One private copy of the prefix for all the runs (a copy per run would take most of the time).
if [ "${NUVRA_FRESH_PREFIX:-0}" = 1 ]; then
  "$run" cmd /c exit 0 >/dev/null || exit 1  # makes the template prefix when missing
  cp -a "${NUVRA_BUILD_DIR:?}/wineprefix" "$out/prefix"
  export NUVRA_WINEPREFIX=$out/prefix NUVRA_FRESH_PREFIX=0
fi
cleanup() { [ -d "$out/prefix" ] && WINEPREFIX="$out/prefix" wineserver -k >/dev/null 2>&1; rm -rf "$out"; }
trap cleanup EXIT
fail=0
for way in --by-close --by-exit; do
  bad=0
  for i in $(seq "$runs"); do
    timeout -k 10 120 "$run" "$probe" "$way" 2>"$out/err"
    code=$?
    records=$(grep -c 'task [0-9]* ran' "$out/err")
    if [ "$code" != 0 ] || [ "$records" != 12 ]; then
      bad=$((bad + 1))
      echo "run $i $way: exit $code, $records of 12 records"
      grep -v 'task [0-9]* ran' "$out/err" | head -5
    fi
  done
  echo "$way: $bad of $runs runs failed"
  [ "$bad" = 0 ] || fail=1
done
exit $fail
