#!/usr/bin/env bash
# The setup program itself, under Wine with its own X server:
# 1. --uninstall without --dir hands the uninstall to a copy of itself in the temporary folder and
#    exits 0 without a window; the copy shows the 560 x 340 uninstall window.
# 2. --uninstall --dir <folder> uninstalls in place: the running program shows that window.
# 3. With no arguments the wizard's window is 960 x 640, and the X window carries its icons as
#    _NET_WM_ICON (32 and 16 px images from the program's icon group).
# 4. When its window cannot be made it writes one "Error: " line to standard error and exits 1.
# 5. An invalid settings file is warned about once per start.
set -euo pipefail
exe=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
run="$here/../../scripts/wine-run"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export NUVRA_FRESH_PREFIX=1
fail=0

# The X window of a running Wine program with this title: "id width height pid", or nothing.
find_window() {
  local id
  id=$(xwininfo -root -tree | grep -F "\"$1\":" | awk '{print $1}' | head -1)
  [ -n "$id" ] || return 0
  local size pid
  size=$(xwininfo -id "$id" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w, h}')
  pid=$(xprop -id "$id" _NET_WM_PID | awk '{print $3}')
  echo "$id $size $pid"
}

# Starts the program with the arguments, waits for the window titled $1, checks its size, closes it
# by ending the process that shows it, and gives that process's command line and the exit status.
# A fresh prefix under load now and then gives a program no display driver (its desktop process was
# not ready in time): the program then says that the window could not be made, as it does without
# a display, and is started once more.
check_window() {
  local title=$1 want=$2; shift 2
  local runner found="" try
  for try in 1 2 3; do
    "$run" "$exe" "$@" >"$out/run.out" 2>"$out/run.err" &
    runner=$!
    found=""
    # Wine may map the window before it takes its final size: wait for the size a while too.
    local size=""
    for _ in $(seq 300); do
      found=$(find_window "$title")
      if [ -n "$found" ]; then
        read -r _ w h _ <<<"$found"
        [ "${w}x${h}" = "$want" ] && break
        [ -n "$size" ] || size=0
        size=$((size + 1))
        [ "$size" -ge 50 ] && break
      fi
      grep -q 'could not be created: CreateWindowExW: no reason given' "$out/run.err" && break
      sleep 0.1
    done
    [ -n "$found" ] && break
    grep -q 'could not be created: CreateWindowExW: no reason given' "$out/run.err" || break
    wait "$runner" || true
    echo "note: Wine gave $* no display driver on try $try; started again"
  done
  if [ -z "$found" ]; then
    echo "FAIL: no window \"$title\" for $*"; cat "$out/run.err"; kill "$runner" 2>/dev/null; wait "$runner"; fail=1
    return
  fi
  read -r id w h pid <<<"$found"
  tr '\0' ' ' <"/proc/$pid/cmdline" >"$out/cmdline"
  # The window manager's icons: Wine gives them from the window's big and small icons, and may set
  # the property a moment after the window is mapped.
  for _ in $(seq 50); do
    xprop -id "$id" _NET_WM_ICON >"$out/icon" 2>&1 || true
    grep -q "Icon (16 x 16)" "$out/icon" && break
    sleep 0.1
  done
  kill "$pid"
  set +e
  wait "$runner"
  code=$?
  set -e
  if [ "${w}x${h}" != "$want" ]; then echo "FAIL: $* gave a ${w}x${h} window, not $want"; fail=1; fi
}

check_window "Gỡ cài đặt Nuvra Office" 560x340 --uninstall
# The original ended by itself with 0; the window belongs to the copy started with the folder.
if [ "$code" != 0 ] || ! grep -q -- "--uninstall --dir" "$out/cmdline" || grep -qF "$(basename "$exe") --uninstall " "$out/cmdline"; then
  echo "FAIL: hand-over: exit $code, window of: $(cat "$out/cmdline")"; fail=1
else
  echo "hand-over: exit 0, the uninstall window is shown by: $(cat "$out/cmdline")"
fi

check_window "Gỡ cài đặt Nuvra Office" 560x340 --uninstall --dir 'C:\Nowhere\Nuvra Office'
if ! grep -qF "$(basename "$exe") --uninstall --dir" "$out/cmdline"; then
  echo "FAIL: with --dir the window is not the program's own: $(cat "$out/cmdline")"; fail=1
else
  echo "uninstall in place: 560x340"
fi

check_window "Cài đặt Nuvra Office" 960x640
echo "wizard: done"
# The icon group's 32 and 16 px images (the system's icon sizes at 96 DPI), not only the legacy pixmap.
if grep -q "Icon (32 x 32)" "$out/icon" && grep -q "Icon (16 x 16)" "$out/icon"; then
  echo "window icon: _NET_WM_ICON holds the 32 and 16 px icons"
else
  echo "FAIL: _NET_WM_ICON lacks the 32 and 16 px icons: $(head -c 200 "$out/icon")"; fail=1
fi

set +e
env -u DISPLAY "$run" "$exe" >"$out/stdout" 2>"$out/stderr"
code=$?
set -e
errors=$(grep -c '^Error: ' "$out/stderr" || true)
if [ $code != 1 ] || [ "$errors" != 1 ] || ! grep -q '^Error: the window could not be created: ' "$out/stderr"; then
  echo "FAIL: without a display: exit $code, stderr:"; cat "$out/stderr"; fail=1
else
  echo "no display: exit 1, $(grep '^Error: ' "$out/stderr")"
fi
# The user's settings are read once per start: an invalid file is warned about once, here by a
# run that ends at the window (after boot). The file goes into a copy of the prefix of its own.
prefix=$(mktemp -d "${TMPDIR:-/tmp}/nuvra-prefix.XXXXXX")
cp -a "${NUVRA_BUILD_DIR:-$here/../../build}/wineprefix/." "$prefix/"
roaming=$(find "$prefix/drive_c/users" -mindepth 3 -maxdepth 3 -type d -path '*/AppData/Roaming' ! -path '*/Public/*' | head -1)
mkdir -p "$roaming/Nuvra Office"
printf 'lang = 5\n' >"$roaming/Nuvra Office/settings.toml"
set +e
env -u DISPLAY NUVRA_WINEPREFIX="$prefix" NUVRA_FRESH_PREFIX=0 "$run" "$exe" >/dev/null 2>"$out/settings.err"
set -e
WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1 || true
rm -rf "$prefix" "$prefix.lock"
warnings=$(grep -c 'settings.toml không hợp lệ' "$out/settings.err" || true)
if [ "$warnings" != 1 ]; then
  echo "FAIL: an invalid settings file gave $warnings warnings, not 1:"; cat "$out/settings.err"; fail=1
else
  echo "invalid settings: one warning"
fi
exit $fail
