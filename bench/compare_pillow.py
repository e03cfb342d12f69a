"""Times Pillow's Lanczos resize of a 4000x3000 RGB image to 800x600 in-process.

Prints the median of several runs in milliseconds and in ms per source megapixel.
"""
import statistics
import sys
import time

from PIL import Image


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 9
    width, height = 4000, 3000
    # Same kind of picture as the C++ benchmark: gradients plus noise.
    noise = Image.effect_noise((width, height), 64).convert("L")
    gx = Image.linear_gradient("L").rotate(90).resize((width, height))
    gy = Image.linear_gradient("L").resize((width, height))
    image = Image.merge("RGB", (noise, gy, gx))
    image.resize((800, 600), Image.LANCZOS)  # warm-up
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        image.resize((800, 600), Image.LANCZOS)
        times.append((time.perf_counter() - start) * 1000.0)
    median = statistics.median(times)
    print(f"pillow {Image.__version__} lanczos 4000x3000->800x600: median {median:.1f} ms "
          f"({median / 12.0:.2f} ms/MP) over {runs} runs")


if __name__ == "__main__":
    main()
