#!/usr/bin/python3
"""Draws the source pictures of the sample files: a small landscape, the same
mirrored, and a red disc on a transparent background."""
from PIL import Image, ImageDraw

w, h = 96, 64
photo = Image.new("RGB", (w, h))
draw = ImageDraw.Draw(photo)
for y in range(h):
    draw.line([(0, y), (w, y)], fill=(80 + y * 2, 140 + y, 230 - y))
draw.ellipse([60, 6, 82, 28], fill=(250, 200, 60))
draw.polygon([(0, 64), (36, 26), (70, 64)], fill=(60, 110, 80))
photo.save("photo.png")
photo.transpose(Image.FLIP_LEFT_RIGHT).save("photo2.png")
disc = Image.new("RGBA", (w, h), (0, 0, 0, 0))
ImageDraw.Draw(disc).ellipse([16, 8, 80, 56], fill=(220, 30, 30, 255))
disc.save("alpha.png")
