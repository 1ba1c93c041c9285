"""seqtool: sprite pages from a folder of PNGs or from one sheet, and the refusals."""
import os
import struct
import subprocess
import tempfile
import unittest

from harness import BIN_DIR
from png_files import PalettePage, rgba_png

SEQTOOL = os.path.join(BIN_DIR, "seqtool")
CLEAR = (0, 0, 0, 0)


def seqtool(*args):
    return subprocess.run([SEQTOOL, *args], capture_output=True, timeout=120)


def picture(width, height, seed):
    """Rows of RGBA pixels: a colour from the seed, x % 8 and y % 8, every third pixel transparent."""
    return [[CLEAR if (x + y) % 3 == 0 else (seed * 50 % 256, x % 8 * 9, y % 8 * 5, 255) for x in range(width)]
            for y in range(height)]


def frames_of(data):
    """The .seq entries in file order: (name, left, top, right, bottom, page x, page y)."""
    count, = struct.unpack_from("<I", data, 8)
    entries = []
    for i in range(count):
        offset, length, *rect = struct.unpack_from("<IIhhhhHH", data, 12 + 20 * i)
        entries.append((data[offset:offset + length].decode(), *rect))
    return entries


class SeqTool(unittest.TestCase):
    def setUp(self):
        self._tmp = tempfile.TemporaryDirectory(prefix="bm-seq-")
        self.root = self._tmp.name
        self.base = os.path.join(self.root, "Sprites")

    def tearDown(self):
        self._tmp.cleanup()

    def write(self, path, data):
        path = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def outputs(self):
        with open(self.base + ".png", "rb") as f:
            page = PalettePage(f.read())
        with open(self.base + ".seq", "rb") as f:
            return page, frames_of(f.read())

    def expect_pixels(self, page, entry, source, source_x=0, source_y=0):
        name, left, top, right, bottom, page_x, page_y = entry
        for y in range(bottom - top):
            for x in range(right - left):
                expected = source[source_y + y][source_x + x]
                self.assertEqual(page.rgba(page_x + x, page_y + y)[3] == 0, expected[3] == 0, (name, x, y))
                if expected[3]:
                    self.assertEqual(page.rgba(page_x + x, page_y + y), expected, (name, x, y))

    def test_pack_a_folder(self):
        images = {"Coin": picture(32, 32, 1), "spark": picture(5, 3, 2), "a": picture(7, 9, 3)}
        for name, pixels in images.items():
            self.write("in/%s.png" % name, rgba_png(len(pixels[0]), len(pixels), pixels))
        self.write("in/anchors.txt", b"# spark turns about its left end\nSPARK 0 1\n")
        self.write("in/notes.txt", b"not an image")
        result = seqtool("pack", os.path.join(self.root, "in"), self.base)
        self.assertEqual(result.returncode, 0, result.stderr)
        page, entries = self.outputs()
        self.assertEqual(page.transparency, b"\x00")
        self.assertEqual([e[0] for e in entries], ["a", "Coin", "spark"])  # shorter first, then ignoring case
        rects = {e[0]: e[1:5] for e in entries}
        self.assertEqual(rects["Coin"], (-16, -16, 16, 16))
        self.assertEqual(rects["a"], (-3, -4, 4, 5))
        self.assertEqual(rects["spark"], (0, -1, 5, 2))
        for entry in entries:
            self.expect_pixels(page, entry, images[entry[0]])

    def test_cut_a_sheet(self):
        sheet = picture(24, 10, 4)
        self.write("sheet.png", rgba_png(24, 10, sheet))
        frames = self.write("frames.txt", b"walk1 0 0 12 10\nwalk2 12 0 12 10 6 10\n")
        result = seqtool("sheet", os.path.join(self.root, "sheet.png"), frames, self.base)
        self.assertEqual(result.returncode, 0, result.stderr)
        page, entries = self.outputs()
        self.assertEqual((page.width, page.height), (24, 10))
        self.assertEqual(entries, [("walk1", -6, -5, 6, 5, 0, 0), ("walk2", -6, -10, 6, 0, 12, 0)])
        self.expect_pixels(page, ("all", 0, 0, 24, 10, 0, 0), sheet)

    def test_refusals(self):
        many = [[(i % 256, i // 256, 7, 255) for i in range(256)]]
        self.write("many/a.png", rgba_png(256, 1, many))
        self.write("twins/gem.png", rgba_png(2, 2, picture(2, 2, 1)))
        self.write("twins/GEM.png", rgba_png(2, 2, picture(2, 2, 1)))
        self.write("stray/gem.png", rgba_png(2, 2, picture(2, 2, 1)))
        self.write("stray/anchors.txt", b"gem 1 1\nruby 0 0\n")
        self.write("wide/a.png", rgba_png(4097, 1, [[(1, 2, 3, 255)] * 4097]))
        self.write("broken/a.png", b"\x89PNG\r\n\x1a\n broken")
        os.makedirs(os.path.join(self.root, "empty"))
        self.write("sheet.png", rgba_png(8, 8, picture(8, 8, 1)))
        self.write("outside.txt", b"a 4 4 5 4\n")
        self.write("twice.txt", b"Run 0 0 1 1\nrUN 1 0 1 1\n")
        self.write("bad.txt", b"a 0 0 one 1\n")
        folder = lambda name: os.path.join(self.root, name)
        cases = [
            (["pack", folder("missing"), self.base], "no such folder"),
            (["pack", folder("empty"), self.base], "no PNG images"),
            (["pack", folder("many"), self.base], "more than 255 opaque colours"),
            (["pack", folder("twins"), self.base], "differ only in letter case"),
            (["pack", folder("stray"), self.base], "\"ruby\" names no image"),
            (["pack", folder("wide"), self.base], "4096"),
            (["pack", folder("broken"), self.base], "damaged PNG"),
            (["sheet", folder("sheet.png"), folder("outside.txt"), self.base], "lies outside the 8 x 8 sheet"),
            (["sheet", folder("sheet.png"), folder("twice.txt"), self.base], "differ only in letter case"),
            (["sheet", folder("sheet.png"), folder("bad.txt"), self.base], "bad.txt:1: \"one\" is not a whole number"),
            (["sheet", folder("sheet.png"), folder("none.txt"), self.base], "can't read"),
            (["sheet", folder("none.png"), folder("twice.txt"), self.base], "can't read"),
            (["sheet", folder("sheet.png"), self.base], "sheet needs"),
            (["cut", folder("sheet.png")], "unknown command"),
        ]
        for args, message in cases:
            with self.subTest(args=args[:2]):
                result = seqtool(*args)
                self.assertEqual(result.returncode, 1)
                self.assertIn(message, result.stderr.decode())
                self.assertFalse(os.path.exists(self.base + ".png"))


if __name__ == "__main__":
    unittest.main()
