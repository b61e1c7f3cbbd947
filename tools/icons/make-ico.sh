#!/usr/bin/env bash
# Renders one SVG at the nine icon sizes and packs them into one .ico file: 32-bit images,
# the 256-pixel one stored as PNG as Windows expects for that size.
#   make-ico.sh <drawing.svg> <out.ico> <scratch folder>
set -euo pipefail
svg=$1 out=$2 work=$3
mkdir -p "$work"
images=()
for size in 16 20 24 32 40 48 64 128 256; do
  png="$work/$size.png"
  rsvg-convert --width "$size" --height "$size" --format png --output "$png" "$svg"
  if [ "$size" = 256 ]; then images+=(--raw="$png"); else images+=("$png"); fi
done
icotool --create --bit-depth=32 --output="$out.tmp" "${images[@]}"
mv "$out.tmp" "$out"
