#!/usr/bin/python3
"""Mean absolute difference per channel between two folders of same-named
pictures (exact and --fast-jpeg outputs written as PNG), over all pixels."""
import os
import sys

import numpy
from PIL import Image


def main(exact_dir, fast_dir):
    total, count, worst = 0.0, 0, (0.0, "")
    for name in sorted(os.listdir(exact_dir)):
        a = numpy.asarray(Image.open(os.path.join(exact_dir, name)).convert("RGB"), dtype=numpy.int16)
        b = numpy.asarray(Image.open(os.path.join(fast_dir, name)).convert("RGB"), dtype=numpy.int16)
        diff = numpy.abs(a - b)
        total += float(diff.sum())
        count += diff.size
        worst = max(worst, (float(diff.mean()), name))
    print(f"{count // 3} pixels: mean absolute difference {total / count:.3f} per channel; "
          f"largest per picture {worst[0]:.3f} ({worst[1]})")


if __name__ == "__main__":
    main(*sys.argv[1:3])
