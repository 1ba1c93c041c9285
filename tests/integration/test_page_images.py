"""Images as editors save them: pagetool and stgtool pack --convert-images turn RGB and RGBA PNGs
into the 8-bit indexed PNGs that pages take, alpha kept in the palette's transparency, and the
host draws the result."""
import os
import subprocess
import unittest

import picture_files
from harness import BIN_DIR, STGTOOL, HostTestCase, run_tool
from png_files import PalettePage, raw_png, rgba_png

PAGETOOL = os.path.join(BIN_DIR, "pagetool")
RED, BLUE, CLEAR = (255, 0, 0, 255), (0, 0, 255, 255), (0, 0, 0, 0)
HALF_GREEN = (0, 255, 0, 100)


def sprite_pixels():
    """16 x 16: a red square inside a transparent border, a half-transparent green corner."""
    rows = []
    for y in range(16):
        row = []
        for x in range(16):
            if x < 4 or y < 4 or x >= 12 or y >= 12:
                row.append(HALF_GREEN if x < 2 and y < 2 else CLEAR)
            else:
                row.append(RED)
        rows.append(row)
    return rows


def gradient_pixels(size=64):
    """More colours than a palette holds: a smooth RGB ramp, opaque inside a transparent ring."""
    return [[(x * 4, y * 4, (x + y) * 2, 255 if (x - 32) ** 2 + (y - 32) ** 2 < 28 ** 2 else 0)
             for x in range(size)] for y in range(size)]


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def shown(rgba):
    """What a pixel means once drawn: every fully transparent colour is the same nothing."""
    return CLEAR if rgba[3] == 0 else tuple(rgba)


DRAW_PAGE = """import App, DDraw
page = DDraw.PageMake("Gfx/Sprite")
frames = []
def cycle(ms):
    frames.append(ms)
    if len(frames) == 3: App.Break()
def render():
    DDraw.FillRect(0, 0, 800, 600, DDraw.RGBA(0, 0, 255, 255))
    page.RectOut(100, 100, 116, 116, 0, 0)
App.Run(cycle, render)
"""


class PageTool(HostTestCase):
    def tool(self, *args):
        return subprocess.run([PAGETOOL, *args], capture_output=True, text=True, timeout=120)

    def path(self, name):
        return os.path.join(self.folder.root, name)

    def test_few_colours_are_kept_exactly_with_their_alpha(self):
        write(self.path("sprite.png"), rgba_png(16, 16, sprite_pixels()))
        done = self.tool("convert", self.path("sprite.png"), self.path("page.png"))
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("RGBA 8-bit to indexed 8-bit, 3 colours kept exactly", done.stdout)
        page = PalettePage(read(self.path("page.png")))
        self.assertEqual(len(page.palette), 3)
        # Only the entries that are not opaque are in tRNS, so every opaque one reads as 255.
        self.assertEqual(len(page.transparency), 2)
        source = sprite_pixels()
        self.assertEqual([[page.rgba(x, y) for x in range(16)] for y in range(16)], source)
        self.assertEqual(self.tool("check", self.path("page.png")).returncode, 0)

    def test_many_colours_are_quantized_close_to_the_source(self):
        write(self.path("ramp.png"), rgba_png(64, 64, gradient_pixels()))
        done = self.tool("convert", self.path("ramp.png"))  # in place
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("chosen by libimagequant", done.stdout)
        page = PalettePage(read(self.path("ramp.png")))
        self.assertLessEqual(len(page.palette), 256)
        source = gradient_pixels()
        error = 0
        for y in range(64):
            for x in range(64):
                got, want = page.rgba(x, y), source[y][x]
                self.assertEqual(got[3] == 0, want[3] == 0, (x, y, got, want))
                if want[3]:
                    error += sum(abs(a - b) for a, b in zip(got[:3], want[:3]))
        self.assertLess(error / (64 * 64 * 3), 6.0)

    def test_other_kinds_editors_save_convert_too(self):
        colours = [(200, 10, 10), (10, 200, 10), (10, 10, 200), (90, 90, 90)]
        cases = [
            # (kind, bit depth, colour type, row bytes of one pixel, what it shows)
            ("RGB 16-bit", 16, 2, lambda c, a: bytes(v for channel in c for v in (channel, 7)), lambda c, a: c + (255,)),
            ("greyscale-with-alpha 8-bit", 8, 4, lambda c, a: bytes((c[0], a)), lambda c, a: (c[0],) * 3 + (a,)),
        ]
        for kind, depth, colour_type, encode, shows in cases:
            with self.subTest(kind=kind):
                pixels = [[(colours[(x + y) % 4], 255 if x else 0) for x in range(4)] for y in range(3)]
                rows = [b"".join(encode(c, a) for c, a in row) for row in pixels]
                write(self.path("in.png"), raw_png(4, 3, depth, colour_type, rows))
                done = self.tool("convert", self.path("in.png"), self.path("out.png"))
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertIn(kind + " to indexed 8-bit", done.stdout)
                page = PalettePage(read(self.path("out.png")))
                self.assertEqual([[page.rgba(x, y) for x in range(4)] for y in range(3)],
                                 [[shown(shows(c, a)) for c, a in row] for row in pixels])

    def test_check_names_what_pages_refuse_and_convert_leaves_good_pages_alone(self):
        write(self.path("rgba.png"), rgba_png(4, 4, [[RED] * 4] * 4))
        checked = self.tool("check", self.path("rgba.png"))
        self.assertEqual(checked.returncode, 1)
        self.assertIn("RGBA 8-bit, which pages do not take", checked.stdout)
        self.assertIn("pagetool convert", checked.stdout)
        self.tool("convert", self.path("rgba.png"), self.path("good.png"))
        copied = self.tool("convert", self.path("good.png"), self.path("copy.png"))
        self.assertIn("pages take it as it is", copied.stdout)
        self.assertEqual(read(self.path("copy.png")), read(self.path("good.png")))
        write(self.path("cut.png"), rgba_png(4, 4, [[RED] * 4] * 4)[:45])
        damaged = self.tool("convert", self.path("cut.png"), self.path("out.png"))
        self.assertEqual(damaged.returncode, 1)
        self.assertIn("cut.png: damaged PNG image", damaged.stderr)
        self.assertFalse(os.path.exists(self.path("out.png")))

    def test_the_host_draws_a_converted_sprite_with_its_transparency(self):
        write(self.path("sprite.png"), rgba_png(16, 16, sprite_pixels()))
        run_tool(PAGETOOL, "convert", self.path("sprite.png"), self.path("page.png"))
        self.folder.product({"Main.py": DRAW_PAGE, "Gfx/Sprite.png": read(self.path("page.png"))})
        frames = self.path("frames")
        os.makedirs(frames)
        done = subprocess.run([os.path.join(self.folder.game, "brightmine")],
                              env=dict(self.folder.env(), BRIGHTMINE_FRAME_DUMP=frames),
                              capture_output=True, text=True, timeout=60)
        self.assertEqual(done.stderr, "")
        _, _, rows = picture_files.read_rgb_png(os.path.join(frames, sorted(os.listdir(frames))[0]))
        pixel = lambda x, y: tuple(rows[y][3 * x:3 * x + 3])
        self.assertEqual(pixel(108, 108), RED[:3])
        self.assertEqual(pixel(102, 110), BLUE[:3])  # the transparent border shows the ground


class PackConversion(HostTestCase):
    def pack(self, *options):
        source = os.path.join(self.folder.root, "src")
        os.makedirs(os.path.join(source, "Gfx"), exist_ok=True)
        write(os.path.join(source, "Gfx", "Sprite.png"), rgba_png(16, 16, sprite_pixels()))
        write(os.path.join(source, "Gfx", "Ready.png"), read(os.path.join(source, "Gfx", "Sprite.png")))
        run_tool(PAGETOOL, "convert", os.path.join(source, "Gfx", "Ready.png"))
        archive = os.path.join(self.folder.root, "out.stg")
        done = subprocess.run([STGTOOL, "pack", archive, source, *options], capture_output=True, text=True,
                              timeout=120)
        self.assertEqual(done.returncode, 0, done.stderr)
        return done, archive

    def test_pack_names_images_pages_refuse_and_stores_them_unchanged(self):
        done, archive = self.pack()
        self.assertEqual(done.stdout, "")
        self.assertIn("Gfx/Sprite.png: stored as it is: RGBA 8-bit", done.stderr)
        self.assertNotIn("Ready.png", done.stderr)
        self.assertEqual(run_tool(STGTOOL, "extract", archive, "Gfx/Sprite.png").stdout,
                         rgba_png(16, 16, sprite_pixels()))

    def test_pack_converts_with_the_option_and_says_which(self):
        done, archive = self.pack("--convert-images")
        self.assertEqual(done.stdout, "converted Gfx/Sprite.png: RGBA 8-bit to indexed 8-bit, 3 colours kept exactly\n")
        self.assertEqual(done.stderr, "")
        page = PalettePage(run_tool(STGTOOL, "extract", archive, "Gfx/Sprite.png").stdout)
        self.assertEqual([[page.rgba(x, y) for x in range(16)] for y in range(16)], sprite_pixels())


if __name__ == "__main__":
    unittest.main()
