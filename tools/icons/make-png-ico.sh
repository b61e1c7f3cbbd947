#!/usr/bin/env bash
# Renders one SVG at the nine icon sizes and packs them into one .ico file of PNG-compressed
# 32-bit images; the 256-pixel PNG stays beside it as <scratch folder>/256.png.
#   make-png-ico.sh <drawing.svg> <out.ico> <scratch folder>
set -euo pipefail
svg=$1 out=$2 work=$3
mkdir -p "$work"
images=()
for size in 16 20 24 32 40 48 64 128 256; do
  png="$work/$size.png"
  rsvg-convert --width "$size" --height "$size" --format png --output "$png" "$svg"
  images+=(--raw="$png")
done
icotool --create --output="$out.tmp" "${images[@]}"
mv "$out.tmp" "$out"
