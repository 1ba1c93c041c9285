"""Small PNG files for the page-tool tests, written and read with the standard library only."""
import struct
import zlib


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def rgba_png(width, height, pixels):
    """The bytes of an RGBA PNG; pixels is a list of rows of (r, g, b, a)."""
    raw = b"".join(b"\x00" + bytes(c for pixel in row for c in pixel) for row in pixels)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", header) + _chunk(b"IDAT", zlib.compress(raw)) +
            _chunk(b"IEND", b""))


def raw_png(width, height, depth, colour_type, rows):
    """The bytes of a PNG of any kind; rows are the bytes of each row as the kind stores them."""
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", header) + _chunk(b"IDAT", zlib.compress(raw)) +
            _chunk(b"IEND", b""))


def chunks(data):
    """{chunk type: data} of a PNG (IDAT chunks joined)."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    found, at = {}, 8
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        found[kind] = found.get(kind, b"") + data[at + 8:at + 8 + length]
        at += 12 + length
    return found


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else (b if pb <= pc else c)


class PalettePage:
    """An 8-bit palette PNG as the tools write it: width, height, rows of indices, palette, tRNS."""

    def __init__(self, data):
        parts = chunks(data)
        self.width, self.height, depth, colour_type, _, _, interlace = struct.unpack(">IIBBBBB", parts[b"IHDR"])
        assert (depth, colour_type, interlace) == (8, 3, 0), "not an 8-bit palette image"
        plte = parts[b"PLTE"]
        self.palette = [tuple(plte[i:i + 3]) for i in range(0, len(plte), 3)]
        self.transparency = parts.get(b"tRNS", b"")
        raw = zlib.decompress(parts[b"IDAT"])
        self.rows, previous, stride = [], bytearray(self.width), self.width + 1
        for y in range(self.height):
            kind, line = raw[y * stride], bytearray(raw[y * stride + 1:(y + 1) * stride])
            for x in range(self.width):
                left = line[x - 1] if x else 0
                up, corner = previous[x], previous[x - 1] if x else 0
                predictor = [0, left, up, (left + up) // 2, _paeth(left, up, corner)][kind]
                line[x] = (line[x] + predictor) & 0xFF
            self.rows.append(line)
            previous = line

    def rgba(self, x, y):
        index = self.rows[y][x]
        alpha = self.transparency[index] if index < len(self.transparency) else 255
        return self.palette[index] + (alpha,)
