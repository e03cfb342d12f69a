#!/usr/bin/env bash
# Renders the application icon's PNG sizes from its SVG source (run after editing the SVG;
# the PNGs are committed). Needs rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/../desktop/icons/hicolor"
for size in 16 24 32 48 64 128 256; do
  mkdir -p "${size}x${size}/apps"
  rsvg-convert -w "$size" -h "$size" scalable/apps/scalora.svg -o "${size}x${size}/apps/scalora.png"
done
