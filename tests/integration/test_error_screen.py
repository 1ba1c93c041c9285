"""A game in development shows the error that ended its scripts in its window: the traceback's
text is read back out of the presented frames, in the host's own font."""
import os
import re
import shutil
import subprocess
import time
import unittest

from harness import SCRIPT_FAILED, HostTestCase

CONVERT = "/usr/bin/convert"  # ImageMagick's own
FONT_SOURCE = os.path.join(os.path.dirname(__file__), "../../graphics/builtin_font.cpp")
# The screen's layout: font pixels doubled, cells of 6 x 9, text from this corner.
SCALE, CELL_WIDTH, CELL_HEIGHT = 2, 6, 9
LEFT, HEADING_TOP, TEXT_TOP, ROWS = 16, 16, 16 + 2 * 18, 28
TEXT, HEADING = (0xF2, 0xF2, 0xF2), (0xFF, 0xC8, 0x57)
DEEP = ("def deep(n):\n"
        "    if n == 0:\n"
        "        raise ValueError('the pebbles ran out')\n"
        "    return deep(n - 1)\n"
        "deep(%d)\n")

# Fifteen different functions: a traceback of 40 lines that the printer does not shorten.
CHAIN = "def f0(): raise ValueError('the pebbles ran out')\n" + "".join(
    "def f%d(): return f%d()\n" % (i, i - 1) for i in range(1, 15)) + "f14()\n"


def glyphs():
    """{5 columns of bits: character} from the font's own table."""
    table = re.findall(r"\{(0x[0-9A-F]{2}(?:, 0x[0-9A-F]{2}){4})\}", open(FONT_SOURCE).read())
    assert len(table) == 95, len(table)
    return {tuple(int(v, 16) for v in entry.split(", ")): chr(32 + i) for i, entry in enumerate(table)}


GLYPHS = glyphs()


def frame_rgb(path):
    return subprocess.run([CONVERT, path, "-depth", "8", "rgb:-"], check=True, capture_output=True, timeout=60).stdout


def read_text(rgb, left, top, colour, cells=64):
    """The characters drawn in `colour` from (left, top), '#' for cells no character draws."""
    text = ""
    for cell in range(cells):
        columns = []
        for x in range(CELL_WIDTH - 1):
            bits = 0
            for y in range(CELL_HEIGHT - 1):
                at = ((top + y * SCALE) * 800 + left + (cell * CELL_WIDTH + x) * SCALE) * 3
                if tuple(rgb[at:at + 3]) == colour:
                    bits |= 1 << y
            columns.append(bits)
        text += GLYPHS.get(tuple(columns), "#")
    return text.rstrip()


def shown_lines(rgb):
    return [read_text(rgb, LEFT, TEXT_TOP + row * CELL_HEIGHT * SCALE, TEXT) for row in range(ROWS)]


@unittest.skipUnless(os.path.exists(CONVERT), "needs ImageMagick")
class ErrorScreen(HostTestCase):
    def setUp(self):
        super().setUp()
        self.dump = os.path.join(self.folder.root, "frames")
        os.makedirs(self.dump)

    def folder_game(self, depth, main=None):
        folder = os.path.join(self.folder.game, "Brightmine")
        os.makedirs(folder)
        with open(os.path.join(folder, "Main.py"), "w") as f:
            f.write(main or DEEP % depth)
        with open(os.path.join(folder, "strings.bin"), "wb") as f:
            f.write(self.folder.strings_bin())

    def start(self, **extra):
        env = dict(self.folder.env(), BRIGHTMINE_FRAME_DUMP=self.dump, **extra)
        env = {k: v for k, v in env.items() if v is not None}
        game = subprocess.Popen([os.path.join(self.folder.game, "brightmine")], env=env, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True, encoding="latin-1")
        self.addCleanup(lambda: game.poll() is None and (game.kill(), game.communicate()))
        return game

    def newest_frame(self):
        """The text lines of the newest frame written and its number; no lines while none can be read."""
        frames = sorted(name for name in os.listdir(self.dump) if name.endswith(".png"))
        if not frames:
            return None, -1
        try:
            return shown_lines(frame_rgb(os.path.join(self.dump, frames[-1]))), int(frames[-1][:6])
        except subprocess.CalledProcessError:  # still being written
            return None, -1

    def newest_frame_showing(self, wanted, after=-1):
        """The lines of the newest frame numbered above `after` for which wanted(lines) holds, and its number."""
        deadline, lines = time.time() + 30, None
        while time.time() < deadline:
            lines, number = self.newest_frame()
            if lines and number > after and wanted(lines):
                return lines, number
            time.sleep(0.1)
        self.fail("no frame showed it; last read: %r" % (lines,))

    def test_the_frame_shows_the_traceback_asked_for_under_the_dummy_driver(self):
        self.folder_game(3)
        game = self.start(BRIGHTMINE_ERROR_SCREEN="1")
        lines, number = self.newest_frame_showing(lambda lines: any(lines))
        rgb = frame_rgb(os.path.join(self.dump, "%06d.png" % number))
        self.assertEqual(read_text(rgb, LEFT, HEADING_TOP, HEADING), "The game's scripts stopped with an error")
        shown = [line for line in lines if line]
        self.assertEqual(shown[0], "Traceback (most recent call last):")
        self.assertEqual(shown[-2:], ["    raise ValueError('the pebbles ran out')", "ValueError: the pebbles ran out"])
        self.assertEqual(sum('File "Main.py", line 4, in deep' in line for line in shown), 3)
        # It waits for a person to dismiss it.
        time.sleep(0.5)
        self.assertIsNone(game.poll())

    def test_shipped_and_headless_games_end_at_once(self):
        self.folder.product({"Main.py": DEEP % 1})
        shipped = self.start(SDL_VIDEODRIVER="dummy")
        _, err = shipped.communicate(timeout=60)
        self.assertEqual(shipped.returncode, SCRIPT_FAILED, err)
        self.assertTrue(err.rstrip().endswith("ValueError: the pebbles ran out"), err)
        os.remove(os.path.join(self.folder.game, "Brightmine.stg"))
        self.folder_game(1)
        for extra in ({}, {"BRIGHTMINE_ERROR_SCREEN": "0"}):
            with self.subTest(extra=extra):
                game = self.start(**extra)
                game.communicate(timeout=60)
                self.assertEqual(game.returncode, SCRIPT_FAILED)

    @unittest.skipUnless(shutil.which("xdotool"), "needs xdotool")
    def test_on_a_display_the_keys_scroll_it_and_escape_ends_the_game(self):
        display = self.start_display(800, 600)
        xenv = dict(os.environ, DISPLAY=display)
        self.folder_game(0, CHAIN)  # more lines than the screen holds
        game = self.start(DISPLAY=display, SDL_VIDEODRIVER=None, ASAN_OPTIONS=":".join(
            filter(None, (os.environ.get("ASAN_OPTIONS"), "detect_leaks=0"))))
        lines, number = self.newest_frame_showing(lambda lines: lines[-1] == "ValueError: the pebbles ran out")
        self.assertNotIn("Traceback (most recent call last):", lines)
        window = subprocess.run(["xdotool", "search", "--sync", "--name", "Bright Mine"], env=xenv,
                                capture_output=True, text=True, timeout=60).stdout.split()[0]
        subprocess.run(["xdotool", "windowfocus", "--sync", window], env=xenv, timeout=30)
        # Keys reach the window once SDL has the keyboard focus: Home is pressed until it shows the top.
        top = None
        for attempt in range(60):
            subprocess.run(["xdotool", "key", "Home"], env=xenv, check=True, timeout=30)
            time.sleep(0.3)
            shown, newest = self.newest_frame()
            if shown and shown[0] == "Traceback (most recent call last):":
                top, number = shown, newest
                break
        self.assertIsNotNone(top, "Home never scrolled to the top")
        lines = top
        subprocess.run(["xdotool", "key", "Next"], env=xenv, check=True, timeout=30)
        paged, _ = self.newest_frame_showing(lambda shown: shown != lines, number)
        # A page down from the top reaches the end here: the last lines, overlapping the first page.
        self.assertEqual(paged[-1], "ValueError: the pebbles ran out")
        self.assertTrue(any(paged[:ROWS - k] == lines[k:] for k in range(1, ROWS)), (lines, paged))
        subprocess.run(["xdotool", "key", "Escape"], env=xenv, check=True, timeout=30)
        _, err = game.communicate(timeout=30)
        self.assertEqual(game.returncode, SCRIPT_FAILED, err)
        self.assertIn("ValueError: the pebbles ran out", err)

    def test_the_accelerated_backend_draws_it_too(self):
        display = self.start_display(800, 600)
        # Full screen with 3D and lights, on Mesa's software OpenGL asked for explicitly.
        self.folder.write_reg({"Gfx": (3, bytes([32, 0x07]))})
        self.folder_game(0, "import DDraw\nprint(DDraw.LightIsPresent(), flush=True)\n" + DEEP % 2)
        game = self.start(DISPLAY=display, SDL_VIDEODRIVER="x11", LIBGL_ALWAYS_SOFTWARE="1",
                           BRIGHTMINE_ALLOW_SOFTWARE_GL="1", ASAN_OPTIONS=":".join(
            filter(None, (os.environ.get("ASAN_OPTIONS"), "detect_leaks=0"))))
        self.assertEqual(game.stdout.readline(), "True\n", "the accelerated backend did not open")
        lines, number = self.newest_frame_showing(lambda lines: "ValueError: the pebbles ran out" in lines)
        rgb = frame_rgb(os.path.join(self.dump, "%06d.png" % number))
        self.assertEqual(read_text(rgb, LEFT, HEADING_TOP, HEADING), "The game's scripts stopped with an error")
        self.assertEqual(lines[0], "Traceback (most recent call last):")


if __name__ == "__main__":
    unittest.main()
