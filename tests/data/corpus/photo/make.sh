#!/usr/bin/env bash
# Remakes the sample files of this folder with Debian 12's encoders (packages
# webp, libavif-bin, libheif-examples, libjxl-tools). The sources photo.png,
# photo2.png and alpha.png are drawn by make-sources.py.
set -euo pipefail
cd "$(dirname "$0")"
/usr/bin/python3 make-sources.py
cwebp -quiet -q 80 photo.png -o photo.webp
cwebp -quiet -lossless alpha.png -o alpha.webp
img2webp -loop 0 photo.png -d 100 photo2.png -o anim.webp
avifenc -j 1 photo.png photo.avif
avifenc -j 1 alpha.png alpha.avif
avifenc -j 1 --irot 1 --imir 0 photo.png photo-turned.avif
heif-enc -q 80 photo.png -o photo.heic
cjxl photo.png photo.jxl -q 90
cjxl alpha.png alpha.jxl -d 0
