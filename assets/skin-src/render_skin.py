#!/usr/bin/python3
"""Renders the window skin pictures of assets/skin/ from code, so that the
artwork can be changed and rebuilt: ./render_skin.py (needs python3-pil).

Outline masks: white outside the window, black inside (the window keeps every
pixel whose colour differs from the top-left one). Drag mask: black where a
press moves the window, white elsewhere."""

import math
import os

from PIL import Image, ImageDraw, ImageFilter

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "skin")
SCALE = 4  # drawn larger, then reduced, for smooth edges
RADIUS = 16
BAND = 44  # height of the title band
NAV_WIDTH = 150  # left column of the main window

INK = (36, 58, 88)
BAND_TOP = (52, 82, 122)
BAND_BOTTOM = (38, 62, 96)
BODY_TOP = (247, 249, 252)
BODY_BOTTOM = (228, 234, 242)
NAV_TOP = (233, 238, 245)
NAV_BOTTOM = (216, 224, 235)
EDGE = (150, 165, 185)
ACCENT = (96, 168, 220)


def lerp(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def gradient(size, top, bottom):
    w, h = size
    img = Image.new("RGB", size)
    draw = ImageDraw.Draw(img)
    for y in range(h):
        draw.line([(0, y), (w, y)], fill=lerp(top, bottom, y / max(1, h - 1)))
    return img


def rounded_mask(size, radius, scale=1):
    w, h = size
    mask = Image.new("L", (w * scale, h * scale), 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, w * scale - 1, h * scale - 1], radius * scale, fill=255)
    return mask


def outline(size, mode):
    """Black window shape on white: the same rounded rectangle the background uses."""
    shape = rounded_mask(size, RADIUS).point(lambda v: 0 if v >= 128 else 255)
    return shape.convert(mode) if mode != "L" else shape


def emblem(size, colour):
    """Two overlapping frames, the larger one cut by the smaller: a picture made smaller."""
    s = size * SCALE
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    line = max(SCALE, s // 12)
    draw.rounded_rectangle([0, 0, s * 0.78, s * 0.78], s * 0.12, outline=colour, width=line)
    draw.rounded_rectangle([s * 0.38, s * 0.38, s - 1, s - 1], s * 0.10, fill=colour)
    return img.resize((size, size), Image.LANCZOS)


def background(size, nav=False, card=None):
    w, h = size
    img = gradient(size, BODY_TOP, BODY_BOTTOM)
    if nav:
        img.paste(gradient((NAV_WIDTH, h - BAND), NAV_TOP, NAV_BOTTOM), (0, BAND))
        ImageDraw.Draw(img).line([(NAV_WIDTH, BAND), (NAV_WIDTH, h)], fill=(205, 214, 226))
    if card:
        panel = Image.new("L", (card[2] - card[0], card[3] - card[1]), 0)
        ImageDraw.Draw(panel).rounded_rectangle([0, 0, panel.width - 1, panel.height - 1], 10, fill=255)
        shadow = panel.filter(ImageFilter.GaussianBlur(4))
        img.paste((205, 213, 225), (card[0], card[1] + 2), shadow)
        img.paste((252, 253, 255), card[:2], panel)
    img.paste(gradient((w, BAND), BAND_TOP, BAND_BOTTOM), (0, 0))
    draw = ImageDraw.Draw(img)
    draw.line([(0, BAND), (w, BAND)], fill=ACCENT, width=2)
    mark = emblem(24, (255, 255, 255, 235))
    img.paste(mark, (14, (BAND - 24) // 2), mark)
    # Smooth rim: the picture is reduced from a larger copy of its own edge.
    big = img.resize((w * SCALE, h * SCALE), Image.NEAREST)
    ImageDraw.Draw(big).rounded_rectangle([0, 0, w * SCALE - 1, h * SCALE - 1], RADIUS * SCALE,
                                          outline=EDGE, width=SCALE)
    rim = big.resize(size, Image.LANCZOS)
    inner = rounded_mask((w - 4, h - 4), RADIUS - 2)
    rim.paste(img.crop((2, 2, w - 2, h - 2)), (2, 2), inner)
    return rim


def drag_mask():
    img = Image.new("L", (616, 95), 255)
    draw = ImageDraw.Draw(img)
    draw.rectangle([0, 0, 615, BAND - 1], fill=0)
    draw.rectangle([0, 0, NAV_WIDTH - 1, 94], fill=0)
    return img


def processing_strip(frames=12, size=32):
    strip = Image.new("RGBA", (frames * size, size), (0, 0, 0, 0))
    for f in range(frames):
        s = size * SCALE
        frame = Image.new("RGBA", (s, s), (0, 0, 0, 0))
        draw = ImageDraw.Draw(frame)
        for i in range(frames):  # one dot per frame, so every frame turns by one dot
            age = (f - i) % frames
            alpha = 255 - age * 200 // frames
            angle = i * 2 * math.pi / frames
            cx, cy = s / 2 + math.cos(angle) * s * 0.32, s / 2 + math.sin(angle) * s * 0.32
            r = s * 0.075
            draw.ellipse([cx - r, cy - r, cx + r, cy + r], fill=INK + (alpha,))
        strip.paste(frame.resize((size, size), Image.LANCZOS), (f * size, 0))
    return strip


def about_logo(size=96):
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    s = size * SCALE
    disc = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    ImageDraw.Draw(disc).rounded_rectangle([0, 0, s - 1, s - 1], s * 0.22, fill=BAND_BOTTOM + (255,))
    disc = disc.resize((size, size), Image.LANCZOS)
    img.paste(disc, (0, 0), disc)
    mark = emblem(size * 3 // 5, (255, 255, 255, 255))
    img.paste(mark, ((size - mark.width) // 2, (size - mark.height) // 2), mark)
    return img


def product_logo(size=96):
    """A landscape photograph and the arrow that resizes it: the product, where
    the icon is the program's mark."""
    s = size * SCALE
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    inset, radius = s * 0.04, s * 0.16
    photo = [inset, inset, s - inset, s - inset]
    sky = gradient((s, s), (150, 200, 240), (228, 240, 250)).convert("RGBA")
    mask = Image.new("L", (s, s), 0)
    ImageDraw.Draw(mask).rounded_rectangle(photo, radius, fill=255)
    img.paste(sky, (0, 0), mask)
    scene = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    sd = ImageDraw.Draw(scene)
    sd.ellipse([s * 0.58, s * 0.16, s * 0.78, s * 0.36], fill=(250, 196, 60, 255))
    sd.polygon([(0, s * 0.78), (s * 0.34, s * 0.42), (s * 0.66, s * 0.80)], fill=(92, 140, 110, 255))
    sd.polygon([(s * 0.30, s * 0.86), (s * 0.62, s * 0.52), (s, s * 0.84)], fill=(60, 108, 86, 255))
    sd.rectangle([0, s * 0.80, s, s], fill=(48, 92, 72, 255))
    img.paste(scene, (0, 0), Image.composite(scene, Image.new("RGBA", (s, s)), mask))
    draw.rounded_rectangle(photo, radius, outline=INK + (255,), width=round(s * 0.03))
    # The resize badge in the lower right corner.
    b0, b1 = s * 0.50, s * 0.96
    draw.rounded_rectangle([b0, b0, b1, b1], s * 0.10, fill=INK + (255,))
    w = round(s * 0.035)
    p0, p1 = b0 + s * 0.11, b1 - s * 0.11
    draw.line([(p0, p0), (p1, p1)], fill=(255, 255, 255, 255), width=w)
    head = s * 0.10
    for (x, y), d in (((p0, p0), 1), ((p1, p1), -1)):
        draw.polygon([(x, y), (x + d * head, y), (x, y + d * head)], fill=(255, 255, 255, 255))
    return img.resize((size, size), Image.LANCZOS)


def save(img, name):
    img.save(os.path.join(OUT, name), optimize=True)


def main():
    os.makedirs(OUT, exist_ok=True)
    main_size, about_size = (617, 462), (500, 273)
    save(outline(main_size, "1"), "main-outline.png")
    save(background(main_size, nav=True), "main-background.png")
    save(outline(main_size, "1"), "watermark-outline.png")
    save(background(main_size, card=(376, 50, 608, 452)), "watermark-background.png")
    save(outline(about_size, "RGBA"), "about-outline.png")
    save(background(about_size), "about-background.png")
    save(drag_mask(), "dragmask.png")
    save(processing_strip(), "processing.png")
    save(product_logo(), "logo.png")
    save(about_logo(48), "icon.png")


if __name__ == "__main__":
    main()
