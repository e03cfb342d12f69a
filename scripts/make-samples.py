#!/usr/bin/python3
"""Draws the small sample images of assets/samples/ with the system python3-pil:
/usr/bin/python3 scripts/make-samples.py (run from anywhere; idempotent)."""
import math
import os

from PIL import Image, ImageDraw

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "samples")


def gradient(width, height, top, bottom):
    image = Image.new("RGB", (width, height))
    draw = ImageDraw.Draw(image)
    for y in range(height):
        t = y / max(1, height - 1)
        draw.line([(0, y), (width, y)], fill=tuple(round(a + (b - a) * t) for a, b in zip(top, bottom)))
    return image


def hills(width, height):
    image = gradient(width, height, (70, 130, 200), (250, 210, 160))
    draw = ImageDraw.Draw(image)
    draw.ellipse([width * 0.7, height * 0.1, width * 0.85, height * 0.1 + width * 0.15], fill=(255, 240, 180))
    for layer, colour in enumerate([(60, 120, 70), (40, 95, 55), (25, 70, 40)]):
        base = height * (0.55 + 0.12 * layer)
        points = [(x, base - math.sin(x / width * math.pi * (2 + layer) + layer) * height * 0.08)
                  for x in range(0, width + 1, 8)]
        draw.polygon(points + [(width, height), (0, height)], fill=colour)
    return image


def tiles(width, height):
    image = Image.new("RGB", (width, height), (240, 240, 235))
    draw = ImageDraw.Draw(image)
    step = 40
    for y in range(0, height, step):
        for x in range(0, width, step):
            hue = ((x // step) * 37 + (y // step) * 53) % 256
            draw.rectangle([x + 3, y + 3, x + step - 4, y + step - 4], fill=(hue, 255 - hue, (hue * 3) % 256))
    return image


def badge(size):
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.ellipse([4, 4, size - 5, size - 5], fill=(220, 60, 50, 200), outline=(255, 255, 255, 255), width=4)
    draw.polygon([(size * 0.3, size * 0.3), (size * 0.75, size * 0.5), (size * 0.3, size * 0.7)],
                 fill=(255, 255, 255, 230))
    return image


def logo():
    image = Image.new("RGB", (160, 60), (255, 0, 255))  # magenta: the transparent colour
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle([2, 2, 157, 57], radius=12, fill=(30, 30, 30))
    draw.rectangle([16, 16, 44, 44], fill=(250, 200, 40))
    draw.text((56, 22), "SAMPLE", fill=(255, 255, 255))
    return image.convert("P", palette=Image.ADAPTIVE, colors=16)


def main():
    os.makedirs(OUT, exist_ok=True)
    hills(1200, 800).save(os.path.join(OUT, "hills.jpg"), quality=88)
    tiles(800, 600).save(os.path.join(OUT, "tiles.jpg"), quality=88)
    badge(256).save(os.path.join(OUT, "badge.png"))
    gradient(320, 240, (20, 20, 80), (200, 80, 20)).save(os.path.join(OUT, "dusk.bmp"))
    logo().save(os.path.join(OUT, "logo.gif"))
    gradient(640, 480, (210, 220, 230), (120, 140, 160)).save(os.path.join(OUT, "bg.jpg"), quality=85)


if __name__ == "__main__":
    main()
