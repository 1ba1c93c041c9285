#!/usr/bin/env python3
"""Writes the sample game's in-play music as a small XM module: four channels (lead, bass,
chords, drums), four patterns of 64 rows over A minor, F, C and G, looping.

Usage: make_music.py OUT.xm
"""
import math
import random
import struct
import sys

ROWS = 64
CHANNELS = 4
SQUARE, TRIANGLE, NOISE = 1, 2, 3


def wave_sample(shape):
    """8-bit samples; a 32-sample period plays C-4 at note C-4."""
    if shape == NOISE:
        rng = random.Random(3)
        return [int(rng.uniform(-90, 90) * math.exp(-i / 400)) for i in range(2400)], False
    if shape == SQUARE:
        return [60] * 16 + [-60] * 16, True
    return [int(100 * (4 * abs(i / 32 - 0.5) - 1)) for i in range(32)], True


def instrument(name, shape):
    values, looped = wave_sample(shape)
    deltas = bytes((v - p) & 0xFF for p, v in zip([0] + values, values))
    header = struct.pack("<I", 263) + name.encode().ljust(22, b"\0") + struct.pack("<BHI", 0, 1, 40)
    # Volume envelope: a short decay so notes do not ring on.
    points = [(0, 64), (4, 48), (30, 20), (80, 0)] if shape != NOISE else [(0, 64), (10, 0)]
    envelope = b"".join(struct.pack("<HH", x, y) for x, y in points).ljust(48, b"\0")
    body = bytes(96) + envelope + bytes(48) + bytes([len(points), 0, 0, 0, 0, 0, 0, 0, 1, 0]) + bytes(4)
    body += struct.pack("<H", 400)
    header = (header + body).ljust(263, b"\0")
    loop_length = len(values) if looped else 0
    sample = struct.pack("<IIIBbBBbB", len(values), 0, loop_length, 48, 0, 1 if looped else 0, 128, 0, 0)
    return header + sample + name.encode().ljust(22, b"\0") + deltas


def xm_note(semitones_from_c4):
    return 49 + semitones_from_c4


def pattern(chord_root, variation):
    """One pattern: lead arpeggio, bass on the beats, chord stabs, kick and hat."""
    rows = [[(0, 0, 0, 0, 0)] * CHANNELS for _ in range(ROWS)]
    minor = chord_root in (9, 4)
    third = 3 if minor else 4
    for row in range(ROWS):
        beat = row % 16
        if row % 2 == 0:
            step = (row // 2 + variation) % 4
            interval = (0, third, 7, 12)[step]
            rows[row][0] = (xm_note(chord_root + interval + 12), SQUARE, 0x10 + 40, 0, 0)
        if beat in (0, 8, 10):
            rows[row][1] = (xm_note(chord_root - 12), TRIANGLE, 0x10 + 64, 0, 0)
        if beat == 4:
            rows[row][2] = (xm_note(chord_root + third), TRIANGLE, 0x10 + 32, 0, 0)
        if beat in (0, 8):
            rows[row][3] = (xm_note(-12), NOISE, 0x10 + 64, 0, 0)
        elif beat % 4 == 2:
            rows[row][3] = (xm_note(12), NOISE, 0x10 + 24, 0, 0)
    data = b"".join(bytes(cell) for row in rows for cell in row)
    return struct.pack("<IBHH", 9, 0, ROWS, len(data)) + data


def module():
    roots = (9, 5, 0, 7)  # A minor, F, C, G
    patterns = [pattern(root, i) for i, root in enumerate(roots)]
    orders = list(range(len(patterns))) * 2
    header = b"Extended Module: " + b"Bright Mine".ljust(20, b"\0") + b"\x1a" + b"make_music.py".ljust(20, b"\0")
    header += struct.pack("<HIHHHHHHHH", 0x0104, 276, len(orders), 0, CHANNELS, len(patterns), 3, 1, 6, 140)
    header += bytes(orders).ljust(256, b"\0")
    instruments = instrument("square", SQUARE) + instrument("triangle", TRIANGLE) + instrument("noise", NOISE)
    return header + b"".join(patterns) + instruments


if __name__ == "__main__":
    with open(sys.argv[1], "wb") as f:
        f.write(module())
