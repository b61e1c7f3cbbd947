#!/usr/bin/env bash
# The real window, as the X server shows it, against the same view rendered without a window.
# Also: a worker still blocked when the program ends does not keep the process alive, and a
# window that cannot be made gives one "Error: " line and exit status 1.
set -euo pipefail
demo=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
run="$here/../../../scripts/wine-run"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail=0

# 1. Screenshot of the window against the headless picture.
"$run" "$demo" --shot "Z:${out//\//\\}" 2>"$out/shot.log" &
pid=$!
for _ in $(seq 600); do [ -f "$out/ready" ] && break; kill -0 $pid 2>/dev/null || break; sleep 0.1; done
if [ ! -f "$out/ready" ]; then
  echo "FAIL: the window did not show"; cat "$out/shot.log"; exit 1
fi
read -r x y w h <"$out/ready"
sleep 0.5  # the drawing reaches the X server on a short timer
xwd -root -silent | convert xwd:- -crop "${w}x${h}+${x}+${y}" +repage -alpha off "png24:$out/window.png"
touch "$out/done"
wait $pid || { echo "FAIL: --shot exited $?"; cat "$out/shot.log"; fail=1; }
size=$(identify -format '%wx%h' "$out/window.png")
[ "$size" = "560x340" ] || { echo "FAIL: window is $size, not 560x340"; fail=1; }
convert "$out/headless.png" -background white -alpha remove -alpha off "png24:$out/headless24.png"
differ=$(compare -metric AE "$out/window.png" "$out/headless24.png" "$out/diff.png" 2>&1 || true)
if [ "$differ" != "0" ]; then
  echo "FAIL: the window differs from the headless render in $differ pixels"
  mkdir -p "${NUVRA_BUILD_DIR:-/tmp}/screenshot-failure"
  cp "$out"/*.png "${NUVRA_BUILD_DIR:-/tmp}/screenshot-failure/"
  fail=1
else
  echo "window matches the headless render ($size)"
fi

# 2. A worker blocked for two minutes when the program ends.
start=$(date +%s)
set +e
"$run" "$demo" --block-worker --exit-after 800 2>"$out/block.log"
code=$?
set -e
took=$(( $(date +%s) - start ))
# Well below the two minutes, with room for a Wine start on a loaded machine.
if [ $code != 0 ] || [ $took -gt 90 ]; then
  echo "FAIL: with a blocked worker the program exited $code after ${took}s"; cat "$out/block.log"; fail=1
else
  echo "blocked worker: exit 0 after ${took}s"
fi

# 3. No display: the window cannot be made.
set +e
env -u DISPLAY "$run" "$demo" --exit-after 100 >"$out/nodisplay.out" 2>"$out/nodisplay.err"
code=$?
set -e
errors=$(grep -c '^Error: ' "$out/nodisplay.err" || true)
if [ $code != 1 ] || [ "$errors" != 1 ] || ! grep -q '^Error: the window could not be created: ' "$out/nodisplay.err"; then
  echo "FAIL: without a display: exit $code, stderr:"; cat "$out/nodisplay.err"; fail=1
else
  echo "no display: $(grep '^Error: ' "$out/nodisplay.err")"
fi
exit $fail
