#!/usr/bin/env python3
"""Draws GfxTest.png, the picture the settings dialog's graphics test shows full screen: an
800 x 600 palette PNG with a frame at the screen's edge, a grid, colour bars and grey steps, so a
player sees at once whether the mode shows the whole screen, true colours and smooth steps.

Usage: make_gfx_test.py OUT_DIR
"""
import os
import struct
import sys
import zlib

WIDTH, HEIGHT = 800, 600
BARS = [(255, 255, 255), (255, 255, 0), (0, 255, 255), (0, 255, 0), (255, 0, 255), (255, 0, 0), (0, 0, 255),
        (0, 0, 0)]
GREYS = 32  # steps from black to white
# Palette: the bars, then the grey steps, then the background and the grid and frame colours.
BACKGROUND = len(BARS) + GREYS
GRID = BACKGROUND + 1
FRAME = BACKGROUND + 2
PALETTE = BARS + [(v * 255 // (GREYS - 1),) * 3 for v in range(GREYS)] + [(24, 28, 48), (90, 100, 140), (255, 200, 60)]


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def pixel(x, y):
    if x < 4 or y < 4 or x >= WIDTH - 4 or y >= HEIGHT - 4:
        return FRAME
    if 150 <= y < 330 and 80 <= x < 720:
        return (x - 80) * len(BARS) // 640
    if 360 <= y < 450 and 80 <= x < 720:
        return len(BARS) + (x - 80) * GREYS // 640
    if x % 50 == 0 or y % 50 == 0:
        return GRID
    return BACKGROUND


def main(out_dir):
    rows = b"".join(b"\0" + bytes(pixel(x, y) for x in range(WIDTH)) for y in range(HEIGHT))
    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 3, 0, 0, 0))
            + chunk(b"PLTE", b"".join(bytes(c) for c in PALETTE)) + chunk(b"IDAT", zlib.compress(rows, 9))
            + chunk(b"IEND", b""))
    os.makedirs(out_dir, exist_ok=True)
    with open(os.path.join(out_dir, "GfxTest.png"), "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main(sys.argv[1])
