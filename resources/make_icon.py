#!/usr/bin/env python3
"""Draws icon.png, the program's icon: three gold coins stacked in a mine shaft on a dark
rounded square, 256 x 256 RGBA, smoothed by 4 x 4 supersampling. The PNG is kept in the
repository; run this again only to change the picture.

Usage: make_icon.py OUT.png
"""
import struct
import sys
import zlib

SIZE = 256
SAMPLES = 4
BACKGROUND = (28, 35, 64)
SHAFT = (74, 52, 32)
SHAFT_EDGE = (120, 86, 52)
GOLD = (232, 184, 48)
GOLD_EDGE = (138, 96, 16)
SHINE = (255, 244, 192)
COINS = [(128, 72, 36), (128, 144, 36), (128, 208, 30)]  # centre x, centre y, radius


def inside_rounded_square(x, y, margin, radius):
    lo, hi = margin, SIZE - margin
    cx = min(max(x, lo + radius), hi - radius)
    cy = min(max(y, lo + radius), hi - radius)
    return lo <= x <= hi and lo <= y <= hi and (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def colour_at(x, y):
    """The colour of one sample, or None outside the icon."""
    if not inside_rounded_square(x, y, 4, 40):
        return None
    for cx, cy, r in COINS:
        d2 = (x - cx) ** 2 + (y - cy) ** 2
        if d2 <= r * r:
            if d2 >= (r - 7) ** 2:
                return GOLD_EDGE
            sx, sy = cx - r * 0.35, cy - r * 0.35
            if (x - sx) ** 2 + (y - sy) ** 2 <= (r * 0.22) ** 2:
                return SHINE
            return GOLD
    if 76 <= x <= 180 and 20 <= y <= 236:
        return SHAFT_EDGE if x < 84 or x > 172 else SHAFT
    return BACKGROUND


def pixel(px, py):
    r = g = b = a = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            c = colour_at(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES)
            if c:
                r, g, b, a = r + c[0], g + c[1], b + c[2], a + 1
    if a == 0:
        return (0, 0, 0, 0)
    return (r // a, g // a, b // a, a * 255 // (SAMPLES * SAMPLES))


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def main(path):
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(SIZE)) for y in range(SIZE))
    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main(sys.argv[1])
