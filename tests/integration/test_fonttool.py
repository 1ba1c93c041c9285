"""fonttool: a real font rendered into a palette page and a .fnt file the host can draw with."""
import os
import struct
import subprocess
import tempfile
import unittest

from harness import BIN_DIR
from png_files import PalettePage

FONTTOOL = os.path.join(BIN_DIR, "fonttool")
DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def fonttool(*args):
    return subprocess.run([FONTTOOL, *args], capture_output=True, timeout=120)


def glyph_records(data):
    """(first, last, default advance x, {code: record dict}) of a .fnt file."""
    first, last, default_x, _ = struct.unpack_from("<BBhh", data, 8)
    records = {}
    for i, code in enumerate(range(first, last + 1)):
        fields = struct.unpack_from("<BBhhhhHH", data, 16 + 14 * i)
        records[code] = dict(zip(("width", "height", "x", "y", "advance", "advance_y", "page_x", "page_y"), fields))
    return first, last, default_x, records


class FontTool(unittest.TestCase):
    def setUp(self):
        self._tmp = tempfile.TemporaryDirectory(prefix="bm-font-")
        self.base = os.path.join(self._tmp.name, "Font")

    def tearDown(self):
        self._tmp.cleanup()

    def read(self, suffix):
        with open(self.base + suffix, "rb") as f:
            return f.read()

    def test_renders_a_page_and_glyph_records(self):
        result = fonttool(DEJAVU, "24", "32", "126", self.base, "--colour", "FF8000", "--outline", "000010")
        self.assertEqual(result.returncode, 0, result.stderr)
        page = PalettePage(self.read(".png"))
        self.assertEqual(page.transparency, b"\x00")
        self.assertEqual(page.palette[4], (255, 128, 0))
        self.assertEqual(page.palette[5], (0, 0, 16))
        self.assertEqual(page.width % 128, 0)
        first, last, default_x, records = glyph_records(self.read(".fnt"))
        self.assertEqual((first, last), (32, 126))
        space, a, g = records[ord(" ")], records[ord("A")], records[ord("g")]
        self.assertEqual(space["width"], 0)
        self.assertGreater(space["advance"], 0)
        self.assertEqual(default_x, space["advance"])
        self.assertGreater(a["width"], 0)
        self.assertEqual(a["y"] >> 8, 1, "capitals end on the baseline, plus the outline ring")
        self.assertGreater(g["y"] >> 8, 3, "descenders go below the baseline (y grows down)")
        inside = set()
        for code, r in records.items():
            if not r["width"]:
                continue
            self.assertLessEqual(r["page_x"] + r["width"], page.width, chr(code))
            self.assertLessEqual(r["page_y"] + r["height"], page.height, chr(code))
            box = {(x, y) for x in range(r["page_x"], r["page_x"] + r["width"])
                   for y in range(r["page_y"], r["page_y"] + r["height"])}
            self.assertFalse(box & inside, "%s overlaps another glyph" % chr(code))
            inside |= box
        ink = {(x, y) for y in range(page.height) for x in range(page.width) if page.rows[y][x]}
        self.assertTrue(ink)
        self.assertLessEqual(ink, inside)

    def test_refusals(self):
        not_a_font = os.path.join(self._tmp.name, "notes.ttf")
        with open(not_a_font, "w") as f:
            f.write("just text")
        cases = [
            ([os.path.join(self._tmp.name, "missing.ttf"), "20", "32", "126"], "not a font file"),
            ([not_a_font, "20", "32", "126"], "not a font file"),
            ([DEJAVU, "0", "32", "126"], "PIXEL_SIZE"),
            ([DEJAVU, "200", "32", "126"], "PIXEL_SIZE"),
            ([DEJAVU, "20", "100", "99"], "LAST"),
            ([DEJAVU, "20", "32", "256"], "LAST"),
        ]
        for args, message in cases:
            with self.subTest(args=args[1:]):
                result = fonttool(*args, self.base)
                self.assertEqual(result.returncode, 1)
                self.assertIn(message, result.stderr.decode())
                self.assertFalse(os.path.exists(self.base + ".png"))
        for options, message in [(["--colour", "FFF"], "six hex digits"), (["--outline", "GG0000"], "six hex digits"),
                                 (["--bold"], "needs a colour"), (["--bold", "1"], "unknown argument")]:
            with self.subTest(options=options):
                result = fonttool(DEJAVU, "20", "32", "126", self.base, *options)
                self.assertEqual(result.returncode, 1)
                self.assertIn(message, result.stderr.decode())


if __name__ == "__main__":
    unittest.main()
