#!/usr/bin/env python3
"""Draws the sample game's generated art: the sprite frames (RGBA PNGs for seqtool pack, with
their anchors), the 800 x 600 background page and the glow page.

    make_art.py OUT_FOLDER

writes OUT_FOLDER/sprites/*.png, OUT_FOLDER/sprites/anchors.txt, OUT_FOLDER/Back.png and
OUT_FOLDER/Glow.png.
Only the standard library is used, so the build needs no imaging package.
"""
import math
import os
import struct
import sys
import zlib

GEM_SIZE = 32
GEM_COLOURS = [  # the six coin kinds, each a distinct hue; the game's sparks use the same colours
    (255, 70, 60),
    (70, 200, 90),
    (80, 140, 255),
    (250, 210, 60),
    (200, 90, 230),
    (90, 220, 230),
]
SHADE_LEVELS = 12  # few shades per gem keep the shared palette under 255 colours
CURSOR_WIDTH, CURSOR_HEIGHT = 28, 12
SPARK_SIZE = 16
SPARK_RADII = [2, 4, 7, 4]
BACK_WIDTH, BACK_HEIGHT = 800, 600
GLOW_SIZE = 64
GLOW_LEVELS = 16


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png_bytes(width, height, colour_type, rows, extra_chunks=b""):
    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + extra_chunks +
            chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def write_rgba_png(path, width, height, pixels):
    """pixels: a list of rows, each a list of (r, g, b, a)."""
    rows = [[channel for pixel in row for channel in pixel] for row in pixels]
    with open(path, "wb") as f:
        f.write(png_bytes(width, height, 6, rows))


def write_palette_png(path, width, height, palette, rows, alphas=None):
    plte = b"".join(bytes(colour) for colour in palette)
    extra = chunk(b"PLTE", plte) + (chunk(b"tRNS", bytes(alphas)) if alphas is not None else b"")
    with open(path, "wb") as f:
        f.write(png_bytes(width, height, 3, rows, extra))


def clamp(value):
    return max(0, min(255, int(value)))


def gem(colour):
    """A round gem lit from the upper left, with a dark rim and a white highlight."""
    centre = (GEM_SIZE - 1) / 2
    radius = GEM_SIZE / 2 - 1.5
    light = (-0.5, -0.6, 0.62)
    rows = []
    for y in range(GEM_SIZE):
        row = []
        for x in range(GEM_SIZE):
            dx, dy = (x - centre) / radius, (y - centre) / radius
            distance = math.hypot(dx, dy)
            if distance > 1.0:
                row.append((0, 0, 0, 0))
                continue
            dz = math.sqrt(max(0.0, 1.0 - distance * distance))
            lit = max(0.0, dx * light[0] + dy * light[1] + dz * light[2])
            level = round((0.35 + 0.65 * lit) * (SHADE_LEVELS - 1)) / (SHADE_LEVELS - 1)
            if distance > 0.9:
                level *= 0.55
            shade = tuple(clamp(c * level) for c in colour)
            if math.hypot(x - centre + 5, y - centre + 6) < 3.2:
                shade = tuple(clamp(c + (255 - c) * 0.8) for c in colour)
            row.append(shade + (255,))
        rows.append(row)
    return rows


def cursor():
    """A gold marker pointing up, drawn just below the shaft under the chosen column."""
    rows = []
    centre = (CURSOR_WIDTH - 1) / 2
    for y in range(CURSOR_HEIGHT):
        half_width = (y + 1) * CURSOR_WIDTH / (2 * CURSOR_HEIGHT)
        row = []
        for x in range(CURSOR_WIDTH):
            inset = half_width - abs(x - centre)
            if inset < 0:
                row.append((0, 0, 0, 0))
            elif inset < 1.5 or y == CURSOR_HEIGHT - 1:
                row.append((255, 245, 190, 255))
            else:
                row.append((220, 160, 40, 255))
        rows.append(row)
    return rows


def sparkle(radius):
    """A four-pointed star: white core, yellow arms fading to orange."""
    centre = (SPARK_SIZE - 1) / 2
    rows = []
    for y in range(SPARK_SIZE):
        row = []
        for x in range(SPARK_SIZE):
            dx, dy = abs(x - centre), abs(y - centre)
            arm = min(dx, dy) < 1.0 and max(dx, dy) <= radius
            core = math.hypot(dx, dy) <= radius * 0.35 + 0.8
            if core:
                row.append((255, 255, 255, 255))
            elif arm:
                row.append((255, 220, 80, 255) if max(dx, dy) < radius * 0.7 else (255, 150, 40, 255))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def glow():
    """A warm halo fading out from its centre: palette entries of falling alpha, written straight
    as a palette page (seqtool keeps only whole transparency). With per-pixel alpha it is soft;
    a colour-keyed screen keeps only the entries above half alpha, a small hard disc."""
    palette = [(0, 0, 0)] + [(255, 225, 150)] * GLOW_LEVELS
    alphas = [0] + [round(200 * (level / GLOW_LEVELS) ** 1.5) for level in range(1, GLOW_LEVELS + 1)]
    centre = (GLOW_SIZE - 1) / 2
    rows = []
    for y in range(GLOW_SIZE):
        row = bytearray(GLOW_SIZE)
        for x in range(GLOW_SIZE):
            nearness = 1.0 - math.hypot(x - centre, y - centre) / (GLOW_SIZE / 2)
            row[x] = max(0, min(GLOW_LEVELS, math.ceil(nearness * GLOW_LEVELS)))
        rows.append(row)
    return palette, alphas, rows


def background_rows():
    """A dark blue-violet gradient with a grainy, veined rock texture, as palette indices."""
    rows = []
    for y in range(BACK_HEIGHT):
        base = 30 + y * 140 // BACK_HEIGHT
        row = bytearray(BACK_WIDTH)
        for x in range(BACK_WIDTH):
            grain = ((x * 374761393 + y * 668265263) ^ (x * y * 1274126177)) >> 13 & 31
            vein = 36 if (x * 3 + y * 2 + (x * y >> 7)) % 97 < 3 else 0
            row[x] = min(255, base + grain + vein)
        rows.append(row)
    return rows


def background_palette():
    return [(clamp(i * 0.18), clamp(i * 0.16 + 4), clamp(i * 0.42 + 10)) for i in range(256)]


def main(out_folder):
    sprites = os.path.join(out_folder, "sprites")
    os.makedirs(sprites, exist_ok=True)
    for name in os.listdir(sprites):  # frames left from an older generator must not be packed
        os.remove(os.path.join(sprites, name))
    anchors = []
    for kind, colour in enumerate(GEM_COLOURS):
        write_rgba_png(os.path.join(sprites, "Coin%d.png" % kind), GEM_SIZE, GEM_SIZE, gem(colour))
    write_rgba_png(os.path.join(sprites, "Cursor.png"), CURSOR_WIDTH, CURSOR_HEIGHT, cursor())
    anchors.append("Cursor %d 0" % (CURSOR_WIDTH // 2))
    for frame, radius in enumerate(SPARK_RADII):
        write_rgba_png(os.path.join(sprites, "Spark%d.png" % frame), SPARK_SIZE, SPARK_SIZE, sparkle(radius))
        anchors.append("Spark%d %d %d" % (frame, SPARK_SIZE // 2, SPARK_SIZE // 2))
    with open(os.path.join(sprites, "anchors.txt"), "w") as f:
        f.write("# the cursor hangs from its tip; sparkles turn about their middle pixel\n" + "\n".join(anchors) + "\n")
    write_palette_png(os.path.join(out_folder, "Back.png"), BACK_WIDTH, BACK_HEIGHT, background_palette(),
                      background_rows())
    palette, alphas, rows = glow()
    write_palette_png(os.path.join(out_folder, "Glow.png"), GLOW_SIZE, GLOW_SIZE, palette, rows, alphas)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: make_art.py OUT_FOLDER")
    main(sys.argv[1])
