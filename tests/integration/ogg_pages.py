"""Ogg pages read and written whole, so a test can reframe a file an encoder made: move packets
between pages, shift granule positions. Only what such rewrites need: one logical stream."""
import struct

_HEADER = struct.Struct("<4sBBqIIIB")


def _crc_table():
    table = []
    for byte in range(256):
        crc = byte << 24
        for _ in range(8):
            crc = ((crc << 1) ^ 0x04C11DB7) if crc & 0x80000000 else crc << 1
        table.append(crc & 0xFFFFFFFF)
    return table


_CRC_TABLE = _crc_table()


def _crc(data):
    crc = 0
    for byte in data:
        crc = ((crc << 8) & 0xFFFFFFFF) ^ _CRC_TABLE[(crc >> 24) ^ byte]
    return crc


class Page:
    """One page: its flags, granule position and the packets that end on it. A page whose last
    packet goes on to the next one is not supported (the rewrites here never need it)."""

    def __init__(self, flags, granule, serial, packets):
        self.flags, self.granule, self.serial, self.packets = flags, granule, serial, packets


def read_pages(data):
    pages, pos = [], 0
    while pos < len(data):
        magic, version, flags, granule, serial, _, _, count = _HEADER.unpack_from(data, pos)
        if magic != b"OggS" or version != 0:
            raise ValueError("no Ogg page at byte %d" % pos)
        lacing = data[pos + _HEADER.size:pos + _HEADER.size + count]
        body = pos + _HEADER.size + count
        packets, start, size = [], body, 0
        for value in lacing:
            size += value
            if value < 255:
                packets.append(data[start:start + size])
                start, size = start + size, 0
        if size:
            raise ValueError("a packet goes on past the page at byte %d" % pos)
        pages.append(Page(flags, granule, serial, packets))
        pos = body + sum(lacing)
    return pages


def write_pages(pages):
    out = bytearray()
    for sequence, page in enumerate(pages):
        lacing = bytearray()
        for packet in page.packets:
            lacing += b"\xff" * (len(packet) // 255) + bytes([len(packet) % 255])
        if len(lacing) > 255:
            raise ValueError("page %d would need %d lacing values" % (sequence, len(lacing)))
        header = bytearray(_HEADER.pack(b"OggS", 0, page.flags, page.granule, page.serial, sequence, 0, len(lacing)))
        raw = header + lacing + b"".join(page.packets)
        struct.pack_into("<I", raw, 22, _crc(raw))
        out += raw
    return bytes(out)
