"""Scenes drawn by the real executable at 16, 24 and 32 bits, captured headless and compared
exactly with the reference frames in tests/golden (described in tests/golden/README.md).

With BM_GOLDEN_UPDATE=1 in the environment the captures replace the references instead; look at
every changed picture before committing it.
"""
import os
import shutil
import subprocess
import unittest

import picture_files
from harness import HostTestCase

GOLDEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "../golden")
DEPTHS = (16, 24, 32)


def grid_page():
    """300 x 200: a colourful pattern of 64 colours; every 10 x 10 block whose (column + row) % 7
    is 0 is transparent, so keyed drawing shows holes, and the picture spans three tile columns
    and two tile rows."""
    palette = [(0, 0, 0)] + [((i * 37) % 256, (i * 91) % 256, (255 - i * 53) % 256) for i in range(1, 65)]
    indices = []
    for y in range(200):
        for x in range(300):
            hole = (x // 10 + y // 10) % 7 == 0
            indices.append(0 if hole else 1 + ((x // 4) ^ (y // 4)) % 64)
    return picture_files.palette_png(300, 200, indices, palette)


GRID_FRAMES = {
    "Box": (-16, -32, 16, 0, 100, 60),      # 32 x 32 across the first tile column's edge
    "Wide": (0, 0, 40, 24, 110, 120),        # 40 x 24 across both tile edges
    "Post": (-6, -30, 6, 0, 250, 140),       # 12 x 30 near the far corner
}


def font_page():
    """Glyphs for ' ' to 'z' in an 8 x 12 cell grid of a 128 x 96 page: each a block with a
    pattern of its own code, so any misplaced or swapped glyph shows."""
    width, height = 128, 96
    indices = [0] * (width * height)
    glyphs = {}
    for code in range(33, 123):
        cell = code - 33
        gx, gy = (cell % 16) * 8, (cell // 16) * 12
        for y in range(10):
            for x in range(6):
                bits = (code * 2654435761 >> (x + 6 * (y % 5))) & 1
                indices[(gy + y) * width + gx + x] = 1 + ((code + y) % 3) if bits or x == 0 or y == 9 else 0
        # 6 x 10 glyphs sitting on the baseline, 'g' to 'j' two pixels below it.
        below = 2 * 256 if ord("g") <= code <= ord("j") else 0
        glyphs[code] = (6, 10, 0, below, 7 * 256, 0, gx, gy)
    palette = [(0, 0, 0), (255, 255, 255), (255, 210, 60), (90, 200, 255)]
    return (picture_files.palette_png(width, height, indices, palette),
            picture_files.font(32, 122, 4 * 256, glyphs))


def gradient_page():
    """256 x 64 palette PNG of 256 shades running from blue through green to red: at 16 bits its
    steps are finer than the screen's, so uploads dither."""
    palette = [(i, 255 - abs(2 * i - 255), 255 - i) for i in range(256)]
    indices = [x for y in range(64) for x in range(256)]
    return picture_files.palette_png(256, 64, indices, palette, transparent=())


SCENES = {
    # Keyed and opaque copies across tile edges, clipping on every side, tile runs both ways,
    # anim lists.
    "sprites": """
import App, DDraw
grid = DDraw.PageMake('Gfx/Grid')
DDraw.FillRect(0, 0, 800, 600, DDraw.RGBA(30, 40, 60, 255))
grid.RectOut(10, 10, 310, 210, 0, 0, 0)
grid.RectOut(330, 10, 630, 210, 0, 0, 1)
grid.RectOut(-40, 240, 160, 340, 50, 20, 1)
grid.RectOut(700, 250, 900, 350, 0, 0, 1)
grid.RectOut(200, -30, 300, 70, 0, 0, 1, 0, 0, 800, 600)
grid.RectOut(650, 550, 850, 650, 0, 0, 0)
grid.RectOut(200, 240, 400, 400, 0, 0, 1, 220, 260, 380, 380)
DDraw.FillRect(420, 240, 620, 400, DDraw.RGBA(200, 200, 200, 255), 430, 250, 610, 390)
anims = grid.AnimMake(['Box', 'Wide', '', 'Post'])
grid.AnimListOut(anims, 470, 320, 1, 430, 250, 610, 390)
ids = grid.AnimListGet(['Box', 'Wide', 'Post'])
grid.AnimListOutEx([(ids[0], 0, 0), (ids[1], 40, -10), (ids[2], 90, 0)], 640, 420)
grid.TileOutX(ids[1], 10, 430, 300, 4)
grid.TileOutX(ids[1], 300, 470, 10, 4)
grid.TileOutY(ids[2], 340, 420, 590, 3)
grid.TileOutY(ids[2], 380, 590, 420, 3)
grid.AnimOutFast(ids[0], 780, 590)
App.Run(lambda ms: App.Break(), lambda: None)
""",
    # Text at the three alignments around one vertical line, and clipped.
    "text": """
import App, DDraw
font = DDraw.PageMake('Gfx/Font')
DDraw.FillRect(0, 0, 800, 600, DDraw.RGBA(20, 20, 20, 255))
DDraw.FillRect(399, 0, 401, 600, DDraw.RGBA(120, 0, 0, 255))
font.TextOutLeft('Left aligned: jumping gaps', 400, 100)
font.TextOutCenter('Centred text (1234567890)', 400, 200)
font.TextOutRight('Right aligned, yes!', 400, 300)
font.TextOutCenter('Clipped on both sides of this line', 400, 400, 1, 300, 390, 500, 396)
font.TextOutLeft('Off the left edge', -40, 500)
font.TextOutRight('Off the right edge', 830, 550)
App.Run(lambda ms: App.Break(), lambda: None)
""",
    # A JPEG and a 256-shade PNG drawn opaque: at 16 bits both dither.
    "pictures": """
import App, DDraw
photo = DDraw.PageMake('Gfx/Photo')
shades = DDraw.PageMake('Gfx/Shades')
DDraw.FillRect(0, 0, 800, 600, DDraw.RGBA(0, 0, 0, 255))
photo.RectOut(20, 20, 276, 212, 0, 0, 0)
photo.RectOut(300, 20, 556, 212, 0, 0, 0)
shades.RectOut(20, 300, 276, 364, 0, 0, 0)
shades.RectOut(300, 300, 556, 364, 0, 0, 0)
App.Run(lambda ms: App.Break(), lambda: None)
""",
}


class GoldenFrames(HostTestCase):
    def capture(self, scene, depth):
        f = self.folder
        font_png, font_fnt = font_page()
        with open(os.path.join(GOLDEN, "photo.jpg"), "rb") as jpeg:
            photo = jpeg.read()
        shutil.rmtree(os.path.join(f.sources, "Brightmine.stg"), ignore_errors=True)
        f.product({"Main.py": SCENES[scene], "Gfx/Grid.png": grid_page(),
                   "Gfx/Grid.seq": picture_files.sequence(GRID_FRAMES), "Gfx/Font.png": font_png,
                   "Gfx/Font.fnt": font_fnt, "Gfx/Photo.jpg": photo, "Gfx/Shades.png": gradient_page()})
        f.write_reg({"Gfx": (3, bytes([depth, 1]))})
        frames = os.path.join(f.root, "frames-%s-%d" % (scene, depth))
        os.makedirs(frames)
        env = dict(f.env(), BRIGHTMINE_FRAME_DUMP=frames)
        result = subprocess.run([os.path.join(f.game, "brightmine")], env=env, capture_output=True, text=True,
                                encoding="latin-1", timeout=60)
        self.assertRan(result, "")
        return os.path.join(frames, "000000.png")

    def check(self, scene, depth):
        captured = self.capture(scene, depth)
        reference = os.path.join(GOLDEN, "%s-%d.png" % (scene, depth))
        if os.environ.get("BM_GOLDEN_UPDATE"):
            shutil.copyfile(captured, reference)
            return
        with open(captured, "rb") as a, open(reference, "rb") as b:
            if a.read() == b.read():
                return
        width, height, got = picture_files.read_rgb_png(captured)
        self.assertEqual((width, height), (800, 600))
        expected = picture_files.read_rgb_png(reference)[2]
        for y, (row, want) in enumerate(zip(got, expected)):
            if row != want:
                x = next(i for i in range(len(row)) if row[i] != want[i]) // 3
                self.fail("%s at %d bits differs first at (%d, %d)" % (scene, depth, x, y))

    def test_scenes_at_every_depth(self):
        for scene in SCENES:
            for depth in DEPTHS:
                with self.subTest(scene=scene, depth=depth):
                    self.check(scene, depth)


if __name__ == "__main__":
    unittest.main()
