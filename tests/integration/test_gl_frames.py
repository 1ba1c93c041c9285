"""The accelerated backend on a real X display: Xvfb with Mesa's software OpenGL (llvmpipe).
Opaque and keyed scenes must come out exactly as the blit backend draws them at 32 bits;
translucent palette entries blend, painter's order holds, and lights add shaded cells."""
import os
import re
import shutil
import subprocess
import unittest

import picture_files
import test_golden_frames as golden
from harness import HostTestCase

# Graphics settings flags: full screen (the frame is captured at 800 x 600 whatever the display
# does with it), then 3D and lights for the accelerated runs.
BLIT_FLAGS = 0x01
ACCEL_FLAGS = 0x01 | 0x02 | 0x04

# 256 x 128, two tiles: the left one index 1 (orange), the right one index 2 (teal); in the
# left tile a 32 x 32 block of index 3 (red at alpha 128) and one of index 0 (transparent).
PALETTE = [(0, 0, 0), (250, 160, 20), (20, 160, 150), (255, 0, 0)]
ALPHA = [0, 255, 255, 128]


def two_tile_page():
    indices = []
    for y in range(128):
        for x in range(256):
            if 32 <= x < 64 and 32 <= y < 64:
                indices.append(3)
            elif 64 <= x < 96 and 32 <= y < 64:
                indices.append(0)
            else:
                indices.append(1 if x < 128 else 2)
    return picture_files.palette_png(256, 128, indices, PALETTE, alpha=ALPHA)


# Each scene draws once before the frame loop and prints whether lights are present, which tells
# the accelerated backend from the blit one.
RUN_AND_REPORT = "App.Run(lambda ms: App.Break(), lambda: None)\nprint(DDraw.LightIsPresent())\n"

BLEND_AND_ORDER = """
import App, DDraw
page = DDraw.PageMake('Gfx/Tiles')
DDraw.FillRect(0, 0, 800, 600, DDraw.RGBA(0, 0, 255, 255))
page.RectOut(10, 10, 138, 138, 0, 0, 1)
page.RectOut(150, 10, 278, 138, 0, 0, 0)
page.RectOut(300, 300, 364, 364, 0, 0, 1)
page.RectOut(332, 332, 396, 396, 128, 0, 1)
page.RectOut(360, 360, 424, 424, 0, 0, 1)
page.RectOut(600, 300, 664, 364, 0, 0, 1)
"""

LIGHT = """
import App, DDraw
DDraw.FillRect(0, 0, 800, 600, DDraw.RGBA(0, 0, 0, 255))
light = DDraw.LightMake()
light.AddTime(1000, DDraw.RGBA(255, 0, 0, 255), DDraw.RGBA(255, 0, 0, 255), 16, 16, 100.0, 100.0)
light.Cycle(1)
light.Render()
"""


@unittest.skipUnless(shutil.which("Xvfb"), "needs Xvfb")
class GlFrames(HostTestCase):
    def setUp(self):
        super().setUp()
        self.display = self.start_display()

    def capture(self, files, flags, name):
        """Runs Main from the files with the graphics flags at 32 bits; (the first frame's rows,
        what Main printed)."""
        f = self.folder
        shutil.rmtree(os.path.join(f.sources, "Brightmine.stg"), ignore_errors=True)
        f.product(files)
        f.write_reg({"Gfx": (3, bytes([32, flags]))})
        frames = os.path.join(f.root, "frames-" + name)
        os.makedirs(frames)
        env = dict(f.env(), DISPLAY=self.display, SDL_VIDEODRIVER="x11", LIBGL_ALWAYS_SOFTWARE="1",
                   BRIGHTMINE_ALLOW_SOFTWARE_GL="1", BRIGHTMINE_FRAME_DUMP=frames)
        # Mesa and SDL's X11 backend keep blocks the fast unwinder cannot trace; leaks are checked
        # by the headless runs.
        env["ASAN_OPTIONS"] = ":".join(filter(None, (env.get("ASAN_OPTIONS"), "detect_leaks=0")))
        result = subprocess.run([os.path.join(f.game, "brightmine")], env=env, capture_output=True, text=True,
                                encoding="latin-1", timeout=120)
        self.assertEqual(result.returncode, 0, result.stderr)
        width, height, rows = picture_files.read_rgb_png(os.path.join(frames, "000000.png"))
        self.assertEqual((width, height), (800, 600))
        return rows, result.stdout

    def accelerated(self, files, name):
        rows, printed = self.capture(files, ACCEL_FLAGS, name)
        self.assertEqual(printed, "True\n", "the accelerated backend did not open")
        return rows

    def blitted(self, files, name):
        rows, printed = self.capture(files, BLIT_FLAGS, name)
        self.assertEqual(printed, "False\n")
        return rows

    @staticmethod
    def masked(rows, rectangles):
        """The rows with the rectangles (left, top, right, bottom) blacked out."""
        rows = [bytearray(row) for row in rows]
        for left, top, right, bottom in rectangles:
            for y in range(top, bottom):
                rows[y][3 * left:3 * right] = bytes(3 * (right - left))
        return rows

    @staticmethod
    def pixel(rows, x, y):
        return tuple(rows[y][3 * x:3 * x + 3])

    def test_opaque_and_keyed_scenes_equal_the_blit_backend(self):
        font_png, font_fnt = golden.font_page()
        with open(os.path.join(golden.GOLDEN, "photo.jpg"), "rb") as jpeg:
            photo = jpeg.read()
        assets = {"Gfx/Grid.png": golden.grid_page(), "Gfx/Grid.seq": picture_files.sequence(golden.GRID_FRAMES),
                  "Gfx/Font.png": font_png, "Gfx/Font.fnt": font_fnt, "Gfx/Photo.jpg": photo,
                  "Gfx/Shades.png": golden.gradient_page()}
        for scene, source in golden.SCENES.items():
            # The grid is transparent: drawn without its key it shows what index 0 holds, the blit
            # backend's key colour there and the page's own entry here. Those copies are keyed.
            source = re.sub(r"(grid\.RectOut\(.*), 0\)$", r"\1, 1)", source, flags=re.M)
            source += "print(DDraw.LightIsPresent())\n"
            with self.subTest(scene=scene):
                files = dict(assets, **{"Main.py": source})
                rows = self.accelerated(files, scene)
                expected = self.blitted(files, scene + "-blit")
                for y, (row, want) in enumerate(zip(rows, expected)):
                    if row != want:
                        x = next(i for i in range(len(row)) if row[i] != want[i]) // 3
                        self.fail("%s differs first at (%d, %d): %s, not %s" % (
                            scene, x, y, self.pixel(rows, x, y), self.pixel(expected, x, y)))

    def test_translucent_entries_blend_and_painters_order_holds(self):
        files = {"Main.py": BLEND_AND_ORDER + RUN_AND_REPORT, "Gfx/Tiles.png": two_tile_page()}
        gl = self.accelerated(files, "gl")
        blit = self.blitted(files, "blit")
        blue, orange, teal = (0, 0, 255), (250, 160, 20), (20, 160, 150)
        # Keyed at (10, 10): the alpha-128 block blends half red over blue; the blit backend keys
        # it out, as it does alpha 0.
        red, _, over = self.pixel(gl, 10 + 40, 10 + 40)
        self.assertLessEqual(abs(red - 128), 1)
        self.assertLessEqual(abs(over - 127), 1)
        self.assertEqual(self.pixel(blit, 10 + 40, 10 + 40), blue)
        self.assertEqual(self.pixel(gl, 10 + 70, 10 + 40), blue)
        # Drawn without the key, the translucent entry shows its own colour.
        self.assertEqual(self.pixel(gl, 150 + 40, 10 + 40), (255, 0, 0))
        # A, then B over it, then A over B: each later draw on top; the lone A far off may join
        # the first run but changes nothing.
        for x, y, colour in ((310, 310, orange), (340, 340, teal), (370, 370, orange), (415, 370, orange),
                             (390, 350, teal), (610, 310, orange)):
            self.assertEqual(self.pixel(gl, x, y), colour, (x, y))
        # Everything else is as the blit backend draws it: all but the translucent and transparent
        # blocks of each copy of the left tile.
        blocks = [(x + 32, y + 32, x + 96, y + 64) for x, y in ((10, 10), (150, 10), (300, 300), (360, 360),
                                                                (600, 300))]
        self.assertEqual(self.masked(gl, blocks), self.masked(blit, blocks))

    def test_a_light_adds_a_shaded_square(self):
        files = {"Main.py": LIGHT + RUN_AND_REPORT}
        rows = self.accelerated(files, "light")
        # Points 11..14 (pixels 88..112) are lit: the cells between them are flat red.
        for y in range(88, 112):
            for x in range(88, 112):
                self.assertEqual(self.pixel(rows, x, y), (255, 0, 0), (x, y))
        # Across the border cells the red ramps up from the dark point at 80 and down to the dark
        # point at 120.
        rising = [self.pixel(rows, x, 100)[0] for x in range(80, 88)]
        falling = [self.pixel(rows, x, 100)[0] for x in range(112, 120)]
        self.assertEqual(rising, sorted(set(rising)), rising)
        self.assertEqual(falling, sorted(set(falling), reverse=True), falling)
        self.assertLess(rising[0], 40)
        self.assertGreater(rising[-1], 200)
        self.assertTrue(all(self.pixel(rows, x, 100)[1:] == (0, 0) for x in range(80, 120)))
        # The dirty cells are 10..15 (pixels 80..127); nothing outside them is touched.
        for y, row in enumerate(rows):
            outside = row if not 80 <= y < 128 else row[:3 * 80] + row[3 * 128:]
            self.assertFalse(any(outside), "lit outside the dirty cells in row %d" % y)
        # Without lighting the same script draws nothing over the black.
        blit = self.blitted(files, "light-blit")
        self.assertTrue(all(not any(row) for row in blit))


if __name__ == "__main__":
    unittest.main()
