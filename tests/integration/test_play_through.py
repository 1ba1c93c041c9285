"""The sample game played through under Xvfb with xdotool: from the title screen into a game,
dropping coins until the shaft overflows, then the name entry for the high-score table. Frames
captured along the way must show the title, the shaft in play and the game-over banner, and the
table saved in the settings must hold the entered name."""
import os
import shutil
import subprocess
import time
import unittest

import picture_files
from harness import BIN_DIR, HostTestCase

SHAFT_EDGE = (110, 80, 50)
# Pixels that tell the screens apart: the shaft's frame and the banner's frame.
SHAFT_PIXEL = (276, 96)
BANNER_PIXEL = (152, 232)
PRINT_TABLE = "import App\nprint(repr(App.HScoreGet()))\n"


def screen_of(path):
    rows = picture_files.read_rgb_png(path, max_rows=max(BANNER_PIXEL[1], SHAFT_PIXEL[1]) + 1)[2]

    def pixel(x, y):
        return tuple(rows[y][3 * x:3 * x + 3])

    if pixel(*BANNER_PIXEL) == SHAFT_EDGE:
        return "banner"
    return "shaft" if pixel(*SHAFT_PIXEL) == SHAFT_EDGE else "title"


@unittest.skipUnless(shutil.which("Xvfb") and shutil.which("xdotool"), "needs Xvfb and xdotool")
class PlayThrough(HostTestCase):
    def setUp(self):
        super().setUp()
        self.display = self.start_display()

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=dict(os.environ, DISPLAY=self.display), capture_output=True,
                              text=True, timeout=30)

    def wait_for_screen(self, frames, screen, seconds):
        """The first captured frame showing the screen within the time, or None."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            latest = self.latest_frame(frames)
            if latest and screen_of(latest) == screen:
                return latest
            time.sleep(0.2)
        return None

    def latest_frame(self, frames):
        names = sorted(os.listdir(frames))
        # The newest file may still be being written.
        return os.path.join(frames, names[-2]) if len(names) > 1 else None

    def test_title_to_game_over_and_a_name_in_the_table(self):
        f = self.folder
        shutil.copy2(os.path.join(BIN_DIR, "Brightmine.stg"), f.game)
        frames = os.path.join(f.root, "frames")
        os.makedirs(frames)
        # With the default settings' 3D and lights, on Mesa's rasteriser here.
        env = dict(f.env(), DISPLAY=self.display, SDL_VIDEODRIVER="x11", BRIGHTMINE_FRAME_DUMP=frames,
                   BRIGHTMINE_ALLOW_SOFTWARE_GL="1")
        # Under the sanitizers: SDL's X11 backend leaves libdbus blocks that the fast unwinder cannot
        # trace (so no suppression can name them). Leaks are checked by the headless runs instead.
        env["ASAN_OPTIONS"] = ":".join(filter(None, (env.get("ASAN_OPTIONS"), "detect_leaks=0")))
        game = subprocess.Popen([os.path.join(f.game, "brightmine")], env=env, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True)
        try:
            window = self.xdotool("search", "--sync", "--name", "Bright Mine").stdout.split()[0]
            self.xdotool("windowfocus", "--sync", window)
            title_frame = self.wait_for_screen(frames, "title", 60)
            self.assertIsNotNone(title_frame, "no title screen")
            self.xdotool("key", "space")
            play_frame = self.wait_for_screen(frames, "shaft", 30)
            self.assertIsNotNone(play_frame, "no game started")
            over_frame = None
            # One drop at a time, looking for the game-over banner after each: a key pressed after
            # the game ended would go to the next screen.
            for drop in range(200):
                self.xdotool("key", "space")
                time.sleep(0.2)
                latest = self.latest_frame(frames)
                if screen_of(latest) == "banner":
                    over_frame = latest
                    break
            self.assertIsNotNone(over_frame, "no game over after 200 drops")
            time.sleep(2.0)  # the game-over screen holds against keys still being hammered
            self.xdotool("key", "Return")
            time.sleep(0.5)
            self.xdotool("type", "--delay", "80", "TESTER")
            self.xdotool("key", "Return")
            # Slow builds (sanitizers) take their time over every frame and its capture.
            self.assertIsNotNone(self.wait_for_screen(frames, "title", 30), "no title screen after the name entry")
            self.xdotool("key", "Escape")
            out, err = game.communicate(timeout=120)
        finally:
            if game.poll() is None:
                game.kill()
                game.wait()
        self.assertEqual(game.returncode, 0, err)
        self.assertNotIn("Traceback", err)
        self.assertEqual(screen_of(title_frame), "title")
        self.assertEqual(screen_of(play_frame), "shaft")
        self.assertEqual(screen_of(over_frame), "banner")
        # A second run reads the table the first one saved.
        f.archive("Distr.stg", {"Main.py": PRINT_TABLE})
        table = f.run().stdout.strip().splitlines()[-1]
        self.assertIn("'TESTER'", table)


if __name__ == "__main__":
    unittest.main()
