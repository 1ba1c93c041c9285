"""Frames on a real X display with no window manager, full screen (the default settings): the
picture on the screen is the dumped frame, scaled to the window with its aspect kept and black
bars, and the window covers the display whatever modes it offers."""
import os
import shutil
import subprocess
import time
import unittest

from harness import HostTestCase

IMPORT = shutil.which("import")
CONVERT = "/usr/bin/convert"  # ImageMagick's own: /usr/local/bin may hold a stand-in of that name
BLOCK = 100
FRAMES_BEFORE_LOOKING = 5

# A still picture of 8 x 6 flat blocks of distinct colours, drawn every frame until asked to stop.
PATTERN = """
import posix, App, DDraw
def stopped():
    try:
        posix.stat(%(stop)r)
        return True
    except OSError:
        return False
def render():
    for j in range(6):
        for i in range(8):
            DDraw.FillRect(i * 100, j * 100, i * 100 + 100, j * 100 + 100,
                           DDraw.RGBA((i * 37 + 50) %% 256, (j * 53 + 80) %% 256, ((i + j) * 29 + 20) %% 256, 255))
def cycle(ms):
    if stopped():
        App.Break()
App.Run(cycle, render)
"""


def read_ppm(data):
    """(width, height, pixel bytes) of a binary 8-bit PPM."""
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    assert fields[0] == b"P6" and fields[3] == b"255", fields
    return int(fields[1]), int(fields[2]), data[at + 1:]


def picture(*command):
    return read_ppm(subprocess.run(command, check=True, capture_output=True, timeout=60).stdout)


def mean_colour(image, left, top, right, bottom):
    width, _, pixels = image
    total, count = [0, 0, 0], 0
    for y in range(top, bottom):
        row = y * width * 3
        for x in range(left, right):
            for c in range(3):
                total[c] += pixels[row + 3 * x + c]
            count += 1
    return tuple(t / count for t in total)


@unittest.skipUnless(shutil.which("Xvfb") and shutil.which("xdotool") and IMPORT and os.path.exists(CONVERT),
                     "needs Xvfb, xdotool and ImageMagick")
class FullScreenPresentation(HostTestCase):
    def show_pattern(self, display, frames):
        """Runs the host on the display until it has presented a few frames; returns (screen shot,
        window geometry (x, y, width, height), last dumped frame)."""
        f = self.folder
        stop = os.path.join(f.root, "stop")
        f.product({"Main.py": PATTERN % {"stop": stop}})
        # The default settings ask for 3D: the accelerated backend presents, on Mesa's rasteriser here.
        env = dict(f.env(), DISPLAY=display, SDL_VIDEODRIVER="x11", BRIGHTMINE_FRAME_DUMP=frames,
                   BRIGHTMINE_ALLOW_SOFTWARE_GL="1")
        env["ASAN_OPTIONS"] = ":".join(filter(None, (env.get("ASAN_OPTIONS"), "detect_leaks=0")))
        game = subprocess.Popen([os.path.join(f.game, "brightmine")], env=env, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True)
        try:
            deadline = time.monotonic() + 60
            while len(os.listdir(frames)) < FRAMES_BEFORE_LOOKING and time.monotonic() < deadline:
                if game.poll() is not None:
                    self.fail("the host ended early: " + game.communicate()[1])
                time.sleep(0.1)
            self.assertGreaterEqual(len(os.listdir(frames)), FRAMES_BEFORE_LOOKING, "no frames presented")
            xdo_env = dict(os.environ, DISPLAY=display)
            window = subprocess.run(["xdotool", "search", "--sync", "--name", "Bright Mine"], env=xdo_env,
                                    capture_output=True, text=True, timeout=30).stdout.split()[0]
            shell = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], env=xdo_env,
                                   capture_output=True, text=True, timeout=30).stdout
            geometry = dict(line.split("=", 1) for line in shell.split())
            shot = picture(IMPORT, "-display", display, "-window", "root", "-depth", "8", "ppm:-")
            last = sorted(os.listdir(frames))[-2]  # the newest may still be being written
            frame = picture(CONVERT, os.path.join(frames, last), "-depth", "8", "ppm:-")
        finally:
            open(stop, "w").close()
            out, err = game.communicate(timeout=60)
        self.assertEqual(game.returncode, 0, err)
        return shot, tuple(int(geometry[k]) for k in ("X", "Y", "WIDTH", "HEIGHT")), frame

    def check_size(self, width, height):
        frames = os.path.join(self.folder.root, "frames")
        os.makedirs(frames)
        shot, geometry, frame = self.show_pattern(self.start_display(width, height), frames)
        self.assertEqual((shot[0], shot[1]), (width, height))
        self.assertEqual((frame[0], frame[1]), (800, 600))
        self.assertEqual(geometry, (0, 0, width, height))
        scale = min(width / 800, height / 600)
        left, top = (width - 800 * scale) / 2, (height - 600 * scale) / 2
        # Each block's middle, away from edges that scaling may blend.
        for j in range(6):
            for i in range(8):
                expected = mean_colour(frame, i * BLOCK + 20, j * BLOCK + 20, i * BLOCK + 80, j * BLOCK + 80)
                x0, y0 = int(left + (i * BLOCK + 20) * scale), int(top + (j * BLOCK + 20) * scale)
                x1, y1 = int(left + (i * BLOCK + 80) * scale), int(top + (j * BLOCK + 80) * scale)
                seen = mean_colour(shot, x0, y0, x1, y1)
                self.assertLess(max(abs(a - b) for a, b in zip(seen, expected)), 3,
                                "block %d,%d at %dx%d: %s on the screen, %s in the frame" %
                                (i, j, width, height, seen, expected))
        # The bars beside or above and below the picture stay black.
        bars = [(0, 0, int(left) - 1, height), (width - int(left) + 1, 0, width, height)] if left >= 2 else []
        bars += [(0, 0, width, int(top) - 1), (0, height - int(top) + 1, width, height)] if top >= 2 else []
        for bar in bars:
            self.assertEqual(mean_colour(shot, *bar), (0, 0, 0), bar)
        return shot, frame

    def test_800_x_600_shows_the_frame_unscaled(self):
        shot, frame = self.check_size(800, 600)
        self.assertEqual(shot[2][:800 * 600 * 3], frame[2][:800 * 600 * 3])

    def test_1024_x_768_fills_the_display(self):
        self.check_size(1024, 768)

    def test_1920_x_1080_is_letterboxed(self):
        self.check_size(1920, 1080)


if __name__ == "__main__":
    unittest.main()
