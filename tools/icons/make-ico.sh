#!/usr/bin/env bash
# Renders one SVG at the nine icon sizes and packs them into one .ico file of 32-bit images: the
# 256-pixel one stored as PNG as Windows expects for that size, or with --png every one of them
# (the program file's own icon group). The rendered PNGs stay in the scratch folder (e.g. 256.png).
#   make-ico.sh [--png] <drawing.svg> <out.ico> <scratch folder>
set -euo pipefail
all_png=0
if [ "$1" = --png ]; then all_png=1; shift; fi
svg=$1 out=$2 work=$3
mkdir -p "$work"
images=()
for size in 16 20 24 32 40 48 64 128 256; do
  png="$work/$size.png"
  rsvg-convert --width "$size" --height "$size" --format png --output "$png" "$svg"
  if [ "$size" = 256 ] || [ $all_png = 1 ]; then images+=(--raw="$png"); else images+=("$png"); fi
done
if [ $all_png = 1 ]; then
  icotool --create --output="$out.tmp" "${images[@]}"
else
  icotool --create --bit-depth=32 --output="$out.tmp" "${images[@]}"
fi
mv "$out.tmp" "$out"
