#!/usr/bin/env bash
# The log filter and colouring come from the environment; records reach standard error as UTF-8,
# both through a file and through the console.
set -euo pipefail
probe=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
run="$here/../scripts/wine-run"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail=0
expect() {  # expect <file> <grep -c pattern> <count> <what>
  local n
  n=$(grep -c -F -- "$2" "$1" || true)
  if [ "$n" != "$3" ]; then echo "FAIL: $4: '$2' seen $n times, expected $3"; cat "$1"; fail=1; fi
}

env -u NUVRA_LOG NUVRA_LOG_STYLE=never "$run" "$probe" 2>"$out/default.txt"
expect "$out/default.txt" "[nuvra_setup] [warning] Cảnh báo ễ ự 😀" 1 "default layout and UTF-8"
expect "$out/default.txt" "[nuvra_setup::install] [info] thông tin" 1 "info passes by default"
expect "$out/default.txt" "gỡ lỗi" 0 "debug hidden by default"
expect "$out/default.txt" $'\r\r' 0 "line ends written once (CR LF, not CR CR LF)"
expect "$out/default.txt" $'\e[' 0 "no colour when never"

NUVRA_LOG="error,nuvra_setup::install=debug" NUVRA_LOG_STYLE=never "$run" "$probe" 2>"$out/filter.txt"
expect "$out/filter.txt" "Cảnh báo" 0 "global error level hides warnings"
expect "$out/filter.txt" "[nuvra_setup::install] [debug] gỡ lỗi" 1 "per-target level"
expect "$out/filter.txt" "[nuvra_core::settings] [error] lỗi" 1 "errors pass"

NUVRA_LOG_STYLE=always "$run" "$probe" 2>"$out/colour.txt"
expect "$out/colour.txt" $'\e[' 3 "colour forced"

NUVRA_LOG="nonsense=,,==" NUVRA_LOG_STYLE=never "$run" "$probe" 2>"$out/bad.txt"
expect "$out/bad.txt" "thông tin" 1 "a bad filter leaves info on"

# Through a console (a pseudo-terminal makes Wine give the program one): UTF-16 console output.
if command -v script >/dev/null 2>&1; then
  script -qc "NUVRA_LOG_STYLE=never '$run' '$probe'" "$out/pty.raw" >/dev/null 2>&1 </dev/null || true
  sed 's/\x1b\[[?0-9;]*[a-zA-Z]//g' "$out/pty.raw" | tr -d '\r' >"$out/console.txt"
  expect "$out/console.txt" "[nuvra_setup] [warning] Cảnh báo ễ ự" 1 "Vietnamese through the console"
  expect "$out/console.txt" "[nuvra_setup::install] [info] thông tin" 1 "Vietnamese through the console"
fi

[ $fail = 0 ] && echo "log checks passed"
exit $fail
