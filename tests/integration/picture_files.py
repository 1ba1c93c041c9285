"""Palette PNGs, sequences and fonts written from Python, for scenes the tests and benchmarks draw."""
import struct
import zlib


def _chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def palette_png(width, height, indices, palette, transparent=(0,), alpha=None):
    """An 8-bit palette PNG: indices row-major, palette a list of (r, g, b), the listed entries
    fully transparent through tRNS; alpha, when given, lists every entry's alpha instead."""
    raw = b"".join(b"\0" + bytes(indices[y * width:(y + 1) * width]) for y in range(height))
    trns = bytes(0 if i in transparent else 255 for i in range(max(transparent) + 1)) if transparent else b""
    if alpha is not None:
        trns = bytes(alpha)
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0))
            + _chunk(b"PLTE", b"".join(bytes(c) for c in palette))
            + (_chunk(b"tRNS", trns) if trns else b"")
            + _chunk(b"IDAT", zlib.compress(raw, 9)) + _chunk(b"IEND", b""))


def rgb_png(width, height, pixels):
    """An 8-bit RGB PNG from a list of (r, g, b) rows."""
    raw = b"".join(b"\0" + b"".join(bytes(p) for p in pixels[y * width:(y + 1) * width]) for y in range(height))
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + _chunk(b"IDAT", zlib.compress(raw, 9)) + _chunk(b"IEND", b""))


def _frame_key(name):
    return (len(name), name.lower())


def sequence(frames):
    """A .seq from {name: (left, top, right, bottom, page x, page y)}; frames are numbered in the
    file's order (shorter names first, then ignoring case), which frame_numbers gives."""
    ordered = sorted(frames, key=_frame_key)
    table = bytearray(b"BMSEQ1\0\0" + struct.pack("<I", len(ordered)))
    names = b""
    base = 12 + 20 * len(ordered)
    for name in ordered:
        encoded = name.encode("latin-1")
        table += struct.pack("<IIhhhhHH", base + len(names), len(encoded), *frames[name])
        names += encoded
    return bytes(table) + names


def frame_numbers(frames):
    return {name: number for number, name in enumerate(sorted(frames, key=_frame_key))}


def font(first, last, default_advance, glyphs):
    """A .fnt for codes first..last; glyphs maps a code to (width, height, x offset, y offset,
    advance x, advance y, page x, page y) with offsets and advances in 1/256 pixel; other codes get
    an empty record with the default advance."""
    out = bytearray(b"BMFNT1\0\0" + bytes([first, last]) + struct.pack("<hhh", default_advance, 0, 0))
    for code in range(first, last + 1):
        out += struct.pack("<BBhhhhHH", *glyphs.get(code, (0, 0, 0, 0, default_advance, 0, 0, 0)))
    return bytes(out)


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def _unfilter(kind, line, previous):
    """One row of 3-byte pixels with its filter undone; each filter has its own loop, since the
    frames the tests read are 800 x 600 and a loop that chooses per byte is five times slower."""
    stride = len(line)
    if kind == 1:
        for x in range(3, stride):
            line[x] = (line[x] + line[x - 3]) & 255
    elif kind == 2:
        line = bytearray((a + b) & 255 for a, b in zip(line, previous))
    elif kind == 3:
        for x in range(stride):
            line[x] = (line[x] + ((line[x - 3] if x >= 3 else 0) + previous[x]) // 2) & 255
    elif kind == 4:
        for x in range(stride):
            if x < 3:
                line[x] = (line[x] + previous[x]) & 255
            else:
                line[x] = (line[x] + _paeth(line[x - 3], previous[x], previous[x - 3])) & 255
    return line


def read_rgb_png(path, max_rows=None):
    """(width, height, rows of bytes) of an 8-bit RGB PNG, any filters, not interlaced; with
    max_rows, only that many rows from the top are decoded."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG: %s" % path)
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if (depth, colour, interlace) != (8, 2, 0):
        raise ValueError("not 8-bit RGB: %s" % path)
    raw = zlib.decompress(idat)
    stride = width * 3
    rows, previous = [], bytearray(stride)
    for y in range(height if max_rows is None else min(height, max_rows)):
        kind = raw[y * (stride + 1)]
        line = _unfilter(kind, bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)]), previous)
        rows.append(bytes(line))
        previous = line
    return width, height, rows
