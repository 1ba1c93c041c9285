#!/usr/bin/env python3
"""Writes the module loader's seed corpus: the smallest XM and IT files that play a note."""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "integration"))
from test_sound_modules import minimal_xm  # noqa: E402

SQUARE = bytes([100] * 16 + [256 - 100] * 16)  # signed 8-bit


def minimal_it():
    """Sample mode, one 32-row pattern whose first row plays C-5 with a looped square sample."""
    orders = bytes([0, 255])
    header_size, sample_header_size = 0xC0, 0x50
    sample_at = header_size + len(orders) + 4 + 4
    pattern_at = sample_at + sample_header_size
    rows = bytes([0x81, 0x03, 60, 1, 0]) + bytes(31)
    data_at = pattern_at + 8 + len(rows)
    header = b"IMPM" + b"seed tune".ljust(26, b"\0") + struct.pack("<H", 0x1004)
    header += struct.pack("<HHHHHHHH", len(orders), 0, 1, 1, 0x0214, 0x0214, 0x0001, 0)
    header += bytes([128, 48, 6, 125, 128, 0]) + struct.pack("<HII", 0, 0, 0)
    header += bytes([32] * 2 + [32 | 128] * 62) + bytes([64] * 64)
    assert len(header) == header_size
    offsets = struct.pack("<II", sample_at, pattern_at)
    sample = b"IMPS" + b"square.raw".ljust(12, b"\0") + bytes([0, 64, 0x11, 64]) + b"square".ljust(26, b"\0")
    sample += bytes([1, 0]) + struct.pack("<IIIIIII", len(SQUARE), 0, len(SQUARE), 8363, 0, 0, data_at)
    sample += bytes(4)
    assert len(sample) == sample_header_size
    pattern = struct.pack("<HH4x", len(rows), 32) + rows
    return header + orders + offsets + sample + pattern + SQUARE


def main():
    folder = os.path.join(HERE, "corpus", "fuzz_tracker_loader")
    os.makedirs(folder, exist_ok=True)
    for name, content in (("square.xm", minimal_xm()), ("square.it", minimal_it())):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(content)


if __name__ == "__main__":
    main()
