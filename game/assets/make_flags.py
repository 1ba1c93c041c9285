#!/usr/bin/env python3
"""Draws the language flag the title screen shows beside the language option, one per language:
Flag.png for English and its German variant Flag.deu.png, 48 x 32 palette PNGs.

Usage: make_flags.py OUT_DIR
"""
import os
import struct
import sys
import zlib

WIDTH, HEIGHT = 48, 32


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def png(indices, palette):
    raw = b"".join(b"\0" + bytes(indices[y * WIDTH:(y + 1) * WIDTH]) for y in range(HEIGHT))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 3, 0, 0, 0))
            + chunk(b"PLTE", b"".join(bytes(c) for c in palette)) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def english():
    """Blue field, white saltire and cross, red cross."""
    palette = [(20, 36, 110), (255, 255, 255), (200, 16, 46)]
    out = []
    for y in range(HEIGHT):
        for x in range(WIDTH):
            u, v = x - WIDTH / 2 + 0.5, y - HEIGHT / 2 + 0.5
            diagonal = min(abs(u * HEIGHT - v * WIDTH), abs(u * HEIGHT + v * WIDTH)) / WIDTH
            if abs(u) < 3 or abs(v) < 3:
                out.append(2)
            elif abs(u) < 6 or abs(v) < 6 or diagonal < 2.5:
                out.append(1)
            else:
                out.append(0)
    return png(out, palette)


def german():
    """Black, red and gold stripes."""
    palette = [(0, 0, 0), (221, 0, 0), (255, 206, 0)]
    return png([y * 3 // HEIGHT for y in range(HEIGHT) for _ in range(WIDTH)], palette)


def main(out):
    os.makedirs(out, exist_ok=True)
    for name, data in (("Flag.png", english()), ("Flag.deu.png", german())):
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main(sys.argv[1])
