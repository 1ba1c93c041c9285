"""What a player sees of the window and of full screen on a real X display, with no window
manager and with openbox, and of full screen on Wayland (weston): screenshots of the root window
against the frames the host dumped.

- Full screen never changes the display's mode and shows the frame with its aspect kept.
- At twice the size every frame pixel is a 2 x 2 block; at 1.8 times every vertical stroke of a
  glyph keeps its width (one screen pixel at most between the widest and the narrowest, and its
  ink within a tenth of a pixel of 1.8 times its width in the frame).
- The window opens at a whole multiple of 800 x 600, can be resized and maximized, shows the
  frame at whatever size it gets, and Alt+Enter and F11 switch it to full screen and back,
  storing the choice in the settings.
- On Wayland the window has a title bar (libdecor's plugin).
"""
import contextlib
import os
import shutil
import subprocess
import time
import unittest

import picture_files
from harness import HostTestCase
from test_presentation import CONVERT, IMPORT, picture

FRAMES_BEFORE_LOOKING = 5
FULL_SCREEN_BIT = 0x01
INK = 1
BASELINE = 50  # frame row of the first line of text's baseline; glyphs stand 10 rows above it
LIGHTING_BIT = 0x04
ACCEL_3D_BIT = 0x02

# A font of strokes: 'I' a stem one pixel wide, 'H' two stems two pixels wide joined by a bar.
def stroke_font():
    width, height = 16, 10
    indices = [0] * (width * height)
    for y in range(height):
        indices[y * width + 1] = INK  # I
        for x in (4, 5, 8, 9):
            indices[y * width + x] = INK  # H
    for x in range(4, 10):
        indices[5 * width + x] = INK
    glyphs = {ord("I"): (3, 10, 0, 0, 4 * 256, 0, 0, 0), ord("H"): (6, 10, 0, 0, 8 * 256, 0, 4, 0)}
    return (picture_files.palette_png(width, height, indices, [(0, 0, 0), (255, 255, 255)]),
            picture_files.font(72, 73, 4 * 256, glyphs))


# Lines of strokes at every starting column modulo 10, so the strokes meet the screen's pixel grid
# at every phase; and a band of fine detail: one-pixel checks and lines in many colours.
SCENE = """
import posix, App, DDraw
font = DDraw.PageMake('Gfx/Strokes')
print(DDraw.LightIsPresent())  # only the accelerated backend adds colours
def stopped():
    try:
        posix.stat(%(stop)r)
        return True
    except OSError:
        return False
def render():
    DDraw.FillRect(0, 0, 800, 600, DDraw.RGBA(0, 0, 0, 255))
    for line in range(10):
        font.TextOutLeft('IHIIHHIHIHHIIIHIHHHI' * 4, line, %(baseline)d + 14 * line)
    for y in range(200, 600, 7):
        for x in range(0, 800, 9):
            DDraw.FillRect(x, y, x + 1 + (x // 9) %% 3, y + 1 + (y // 7) %% 2,
                           DDraw.RGBA((x * 7) %% 256, (y * 3) %% 256, (x + y) %% 256, 255))
def cycle(ms):
    if stopped():
        App.Break()
App.Run(cycle, render)
"""


def xdo(display, *args):
    return subprocess.run(["xdotool", *args], env=dict(os.environ, DISPLAY=display), capture_output=True,
                          text=True, timeout=30).stdout


def rows_of(image):
    width, height, pixels = image
    return [pixels[3 * width * y:3 * width * (y + 1)] for y in range(height)]


def ink_runs(row):
    """(start, ink) of each run of lit pixels along a row of RGB bytes: ink counts a pixel of full
    white as 1 and mixed pixels by their brightness."""
    runs, start, ink = [], None, 0.0
    for x in range(len(row) // 3 + 1):
        value = sum(row[3 * x:3 * x + 3]) / (3 * 255) if x < len(row) // 3 else 0
        if value > 0.02 and start is None:
            start, ink, solid = x, 0.0, 0
        if start is not None and value <= 0.02:
            runs.append((start, ink, solid))
            start = None
        if start is not None:
            ink += value
            solid += value >= 0.5
    return runs


@unittest.skipUnless(shutil.which("Xvfb") and shutil.which("xdotool") and IMPORT and os.path.exists(CONVERT),
                     "needs Xvfb, xdotool and ImageMagick")
class WindowScreens(HostTestCase):
    """The blit backend, presenting through SDL's renderer on Mesa's OpenGL."""
    graphics_bits = LIGHTING_BIT
    environment = {}
    accelerated = False

    def start_openbox(self, display):
        env = dict(os.environ, DISPLAY=display)
        log = os.path.join(self.folder.root, "openbox.log")
        with open(log, "w") as out:
            openbox = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=out, stderr=out)
        self.addCleanup(openbox.wait, timeout=10)
        self.addCleanup(openbox.terminate)
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline and openbox.poll() is None:
            hints = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env, capture_output=True,
                                   text=True).stdout
            if "window id" in hints:
                return
            time.sleep(0.05)
        with open(log) as f:
            self.fail("openbox did not start: " + f.read())

    def settings(self, full_screen):
        flags = self.graphics_bits | (FULL_SCREEN_BIT if full_screen else 0)
        self.folder.write_reg({"Gfx": (3, bytes([32, flags]))})

    def game_environment(self, display):
        return {"DISPLAY": display, "SDL_VIDEODRIVER": "x11"}

    def find_window(self, display):
        return xdo(display, "search", "--sync", "--name", "Bright Mine").split()[0]

    @contextlib.contextmanager
    def game(self, display, full_screen=True):
        """Runs the host showing SCENE until the block ends; yields (its window, the frame folder).
        What the host wrote on its standard error is in self.game_errors afterwards."""
        f = self.folder
        stop = os.path.join(f.root, "stop")
        frames = os.path.join(f.root, "frames")
        os.makedirs(frames)
        png, fnt = stroke_font()
        f.product({"Main.py": SCENE % {"stop": stop, "baseline": BASELINE}, "Gfx/Strokes.png": png,
                   "Gfx/Strokes.fnt": fnt})
        self.settings(full_screen)
        env = dict(f.env(), BRIGHTMINE_FRAME_DUMP=frames, **self.game_environment(display), **self.environment)
        env["ASAN_OPTIONS"] = ":".join(filter(None, (env.get("ASAN_OPTIONS"), "detect_leaks=0")))
        game = subprocess.Popen([os.path.join(f.game, "brightmine")], env=env, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True)
        try:
            self.wait_for_frames(game, frames, FRAMES_BEFORE_LOOKING)
            yield self.find_window(display), frames
        finally:
            open(stop, "w").close()
            out, err = game.communicate(timeout=60)
        self.game_errors = err
        self.assertEqual(game.returncode, 0, err)
        self.assertEqual(out, "%s\n" % self.accelerated, "not the backend the test is for")

    def wait_for_frames(self, game, frames, count):
        deadline = time.monotonic() + 60
        while len(os.listdir(frames)) < count and time.monotonic() < deadline:
            if game.poll() is not None:
                self.fail("the host ended early: " + game.communicate()[1])
            time.sleep(0.05)
        self.assertGreaterEqual(len(os.listdir(frames)), count, "no frames presented")

    def settle(self, frames, display, window, size):
        """Waits until the window has the size and a few more frames came after that."""
        deadline = time.monotonic() + 30
        while self.geometry(display, window)[2:] != size and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertEqual(self.geometry(display, window)[2:], size)
        seen = len(os.listdir(frames))
        while len(os.listdir(frames)) < seen + 3 and time.monotonic() < deadline:
            time.sleep(0.05)

    @staticmethod
    def geometry(display, window):
        """Where the window's client area is on the screen: (x, y, width, height)."""
        info = subprocess.run(["xwininfo", "-id", window], env=dict(os.environ, DISPLAY=display),
                              capture_output=True, text=True, timeout=30).stdout
        fields = dict(line.strip().split(":", 1) for line in info.splitlines() if line.count(":") == 1)
        return tuple(int(fields[k]) for k in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))

    @staticmethod
    def last_frame(frames):
        name = sorted(os.listdir(frames))[-2]  # the newest may still be being written
        return picture(CONVERT, os.path.join(frames, name), "-depth", "8", "ppm:-")

    @staticmethod
    def root_shot(display):
        return picture(IMPORT, "-display", display, "-window", "root", "-depth", "8", "ppm:-")

    def shot_of(self, display, window):
        """The window's client area as the root window shows it."""
        x, y, width, height = self.geometry(display, window)
        shot = self.root_shot(display)
        return (width, height, b"".join(row[3 * x:3 * (x + width)] for row in rows_of(shot)[y:y + height]))

    def assert_doubled(self, shot, frame, left=0, top=0):
        """Every frame pixel is a 2 x 2 block of the shot at (left, top)."""
        shot_rows = rows_of(shot)
        for y, row in enumerate(rows_of(frame)):
            doubled = b"".join(row[3 * x:3 * x + 3] * 2 for x in range(800))
            for line in (2 * y, 2 * y + 1):
                seen = shot_rows[top + line][3 * left:3 * (left + 1600)]
                self.assertEqual(len(seen), len(doubled), "the picture is not all on the screen")
                if seen != doubled:
                    at = next(i for i in range(len(seen)) if seen[i] != doubled[i]) // 3
                    self.fail("screen pixel (%d, %d) is %s, frame pixel (%d, %d) is %s" % (
                        left + at, top + line, tuple(seen[3 * at:3 * at + 3]), at // 2, y,
                        tuple(doubled[3 * at:3 * at + 3])))

    def assert_strokes_keep_their_width(self, shot, frame, left, scale):
        """Along the middle of each line of glyphs, every stroke of the frame shows with its width
        times the scale: ink within a tenth of a pixel, its solid part within one pixel of every
        other stroke of its width."""
        shot_rows, frame_rows = rows_of(shot), rows_of(frame)
        solid_by_width = {}
        for line in range(10):
            frame_y = BASELINE + 14 * line - 8  # above the H's bar
            screen_y = int((frame_y + 0.5) * scale)
            source = ink_runs(frame_rows[frame_y])
            self.assertGreater(len(source), 40, "line %d of the frame holds no strokes" % line)
            seen = ink_runs(shot_rows[screen_y][3 * left:3 * (left + round(800 * scale))])
            self.assertEqual(len(seen), len(source), "line %d: strokes on the screen, %s" % (line, seen[:6]))
            for (x, width, _), (screen_x, ink, solid) in zip(source, seen):
                self.assertAlmostEqual(ink, width * scale, delta=0.1,
                                       msg="stroke at frame column %d shows %.2f pixels wide" % (x, ink))
                solid_by_width.setdefault(round(width), []).append(solid)
        self.assertEqual(sorted(solid_by_width), [1, 2])
        for width, solids in solid_by_width.items():
            self.assertLessEqual(max(solids) - min(solids), 1, "strokes of %d: %s" % (width, sorted(set(solids))))

    def assert_black_outside(self, shot, left, top, width, height):
        shot_width, shot_height, _ = shot
        rows = rows_of(shot)
        for y in range(shot_height):
            row = rows[y]
            if top <= y < top + height:
                outside = row[:3 * left] + row[3 * (left + width):]
            else:
                outside = row
            self.assertEqual(outside.count(0), len(outside), "row %d is not black outside the picture" % y)

    # Full screen

    def full_screen_at_twice(self, with_window_manager):
        display = self.start_display(1600, 1200)
        if with_window_manager:
            self.start_openbox(display)
        with self.game(display) as (window, frames):
            self.settle(frames, display, window, (1600, 1200))
            shot, frame = self.root_shot(display), self.last_frame(frames)
        self.assert_doubled(shot, frame)

    def test_full_screen_at_twice_the_size_shows_2_x_2_blocks(self):
        self.full_screen_at_twice(False)

    def test_full_screen_at_twice_the_size_with_openbox(self):
        self.full_screen_at_twice(True)

    def full_screen_at_1_8(self, with_window_manager):
        display = self.start_display(1920, 1080)
        if with_window_manager:
            self.start_openbox(display)
        with self.game(display) as (window, frames):
            self.settle(frames, display, window, (1920, 1080))
            shot, frame = self.root_shot(display), self.last_frame(frames)
        self.assert_strokes_keep_their_width(shot, frame, 240, 1.8)
        self.assert_black_outside(shot, 240, 0, 1440, 1080)

    def test_full_screen_at_1_8_times_keeps_every_stroke_width(self):
        self.full_screen_at_1_8(False)

    def test_full_screen_at_1_8_times_with_openbox(self):
        self.full_screen_at_1_8(True)

    @unittest.skipUnless(shutil.which("xrandr"), "needs xrandr")
    def test_full_screen_leaves_the_display_mode_alone(self):
        display = self.start_display(1920, 1080)
        env = dict(os.environ, DISPLAY=display)
        # A display that offers 800 x 600 too, as monitors do. Xvfb takes the new mode but may not
        # let its output offer it.
        subprocess.run(["xrandr", "--newmode", "800x600_test", "40", "800", "840", "968", "1056", "600", "601",
                        "605", "628"], env=env, check=True, capture_output=True)
        if subprocess.run(["xrandr", "--addmode", "screen", "800x600_test"], env=env, capture_output=True).returncode:
            self.skipTest("this X server offers no second display mode")
        with self.game(display) as (window, frames):
            self.settle(frames, display, window, (1920, 1080))
            current = subprocess.run(["xrandr"], env=env, capture_output=True, text=True).stdout
        self.assertIn("current 1920 x 1080", current)

    # The window

    def test_the_window_opens_at_800_x_600_on_a_small_desktop(self):
        display = self.start_display(1280, 720)
        self.start_openbox(display)
        with self.game(display, full_screen=False) as (window, frames):
            self.settle(frames, display, window, (800, 600))
            shot, frame = self.shot_of(display, window), self.last_frame(frames)
        self.assertEqual(shot[2], frame[2])

    def test_the_window_opens_at_twice_the_size_on_a_large_desktop(self):
        display = self.start_display(3840, 2160)
        self.start_openbox(display)
        with self.game(display, full_screen=False) as (window, frames):
            self.settle(frames, display, window, (1600, 1200))
            shot, frame = self.shot_of(display, window), self.last_frame(frames)
        self.assert_doubled(shot, frame)

    def test_a_resized_window_shows_the_frame_at_its_new_size(self):
        display = self.start_display(2400, 1600)
        self.start_openbox(display)
        with self.game(display, full_screen=False) as (window, frames):
            hints = subprocess.run(["xprop", "-id", window, "WM_NORMAL_HINTS"], env=dict(os.environ, DISPLAY=display),
                                   capture_output=True, text=True).stdout
            self.assertNotIn("program specified maximum size", hints)
            xdo(display, "windowsize", window, "1600", "1200")
            self.settle(frames, display, window, (1600, 1200))
            self.assert_doubled(self.shot_of(display, window), self.last_frame(frames))
            # Wider than the frame's shape: bars left and right, the picture 1.8 times.
            xdo(display, "windowsize", window, "1840", "1080")
            self.settle(frames, display, window, (1840, 1080))
            shot, frame = self.shot_of(display, window), self.last_frame(frames)
            self.assert_strokes_keep_their_width(shot, frame, 200, 1.8)
            self.assert_black_outside(shot, 200, 0, 1440, 1080)

    @unittest.skipUnless(shutil.which("wmctrl"), "needs wmctrl")
    def test_a_maximized_window_fills_the_desktop(self):
        display = self.start_display(1920, 1080)
        self.start_openbox(display)
        with self.game(display, full_screen=False) as (window, frames):
            subprocess.run(["wmctrl", "-i", "-r", window, "-b", "add,maximized_vert,maximized_horz"],
                           env=dict(os.environ, DISPLAY=display), check=True, timeout=30)
            deadline = time.monotonic() + 30
            while self.geometry(display, window)[2] < 1900 and time.monotonic() < deadline:
                time.sleep(0.05)
            x, y, width, height = self.geometry(display, window)
            self.assertGreater(width, 1900)
            self.assertGreater(height, 1000)
            self.settle(frames, display, window, (width, height))
            shot = self.shot_of(display, window)
        # The picture is as tall as the window now, between black bars.
        scale = height / 600
        picture_left = (width - round(800 * scale)) // 2
        self.assert_black_outside(shot, picture_left, 0, round(800 * scale), height)
        self.assertGreater(max(shot[2]), 0)

    def toggle(self, with_window_manager, keys):
        display = self.start_display(1920, 1080)
        if with_window_manager:
            self.start_openbox(display)
        with self.game(display, full_screen=False) as (window, frames):
            self.settle(frames, display, window, (800, 600))
            xdo(display, "windowfocus", "--sync", window)
            xdo(display, "key", keys)
            self.settle(frames, display, window, (1920, 1080))
            shot, frame = self.root_shot(display), self.last_frame(frames)
            self.assertEqual(self.folder.reg_values()["Gfx"][1][1] & FULL_SCREEN_BIT, FULL_SCREEN_BIT)
            self.assert_strokes_keep_their_width(shot, frame, 240, 1.8)
            xdo(display, "key", keys)
            self.settle(frames, display, window, (800, 600))
            self.assertEqual(self.folder.reg_values()["Gfx"][1][1] & FULL_SCREEN_BIT, 0)

    def test_f11_switches_to_full_screen_and_back_with_openbox(self):
        self.toggle(True, "F11")

    def test_alt_enter_switches_to_full_screen_and_back_without_a_window_manager(self):
        self.toggle(False, "alt+Return")


class WindowScreensThroughSdlSoftwareRenderer(WindowScreens):
    """The blit backend, presenting through SDL's own software renderer."""
    environment = {"SDL_RENDER_DRIVER": "software"}


# Xvfb's OpenGL is Mesa's software rasteriser, which a player's game takes for no 3D device.
ACCELERATED_ON_SOFTWARE_GL = {"BRIGHTMINE_ALLOW_SOFTWARE_GL": "1"}


class WindowScreensAccelerated(WindowScreens):
    """The accelerated backend, presenting its OpenGL target."""
    graphics_bits = LIGHTING_BIT | ACCEL_3D_BIT
    environment = ACCELERATED_ON_SOFTWARE_GL
    accelerated = True


@unittest.skipUnless(shutil.which("weston") and shutil.which("Xvfb") and IMPORT and os.path.exists(CONVERT),
                     "needs weston, Xvfb and ImageMagick")
class WaylandScreens(WindowScreens):
    """Full screen on Wayland: weston draws its output into a window of a private X server, whose
    root window is the screen."""

    def start_display(self, width=1024, height=768):
        display = super().start_display(width, height)
        self.wayland = os.path.join(self.folder.root, "run")
        os.makedirs(self.wayland, mode=0o700, exist_ok=True)
        # Windows shown at once: no fading or zooming in that a screenshot could catch half-way.
        config = os.path.join(self.folder.root, "weston.ini")
        with open(config, "w") as f:
            f.write("[shell]\nstartup-animation=none\nanimation=none\nclose-animation=none\n"
                    "focus-animation=none\npanel-position=none\n")
        with open(os.path.join(self.folder.root, "weston.log"), "w") as log:
            weston = subprocess.Popen(["weston", "--backend=x11-backend.so", "--use-pixman", "--socket=bm-wayland",
                                       "--width=%d" % width, "--height=%d" % height, "--shell=desktop-shell.so",
                                       "--idle-time=0", "--config=" + config],
                                      env=dict(os.environ, DISPLAY=display, XDG_RUNTIME_DIR=self.wayland),
                                      stdout=log, stderr=log)
        self.addCleanup(weston.wait, timeout=10)
        self.addCleanup(weston.terminate)
        deadline = time.monotonic() + 20
        while not os.path.exists(os.path.join(self.wayland, "bm-wayland")) and time.monotonic() < deadline:
            time.sleep(0.05)
        return display

    def game_environment(self, display):
        return {"WAYLAND_DISPLAY": "bm-wayland", "SDL_VIDEODRIVER": "wayland"}

    def find_window(self, display):
        return None

    def settle(self, frames, display, window, size):
        """Wayland has no way for others to ask a window's size: a few frames more must do."""
        seen = len(os.listdir(frames))
        deadline = time.monotonic() + 30
        while len(os.listdir(frames)) < seen + 10 and time.monotonic() < deadline:
            time.sleep(0.05)

    def test_the_window_has_a_title_bar(self):
        """Weston leaves decorations to the program: SDL draws them through libdecor's plugin."""
        display = self.start_display(1920, 1080)
        with self.game(display, full_screen=False) as (window, frames):
            self.settle(frames, display, window, None)
            shot, frame = self.root_shot(display), self.last_frame(frames)
        self.assertNotIn("No plugins found", self.game_errors)
        # The frame shows unscaled somewhere on the screen; just above it, a flat bar.
        first_row = rows_of(frame)[0]
        rows = rows_of(shot)
        found = [(row.find(first_row), y) for y, row in enumerate(rows) if row.find(first_row) >= 0]
        found = [(x // 3, y) for x, y in found if x % 3 == 0]
        self.assertTrue(found, "the window's picture is not on the screen")
        left, top = found[0]
        self.assertGreater(top, 10, "nothing above the picture")
        bar = rows[top - 6][3 * left:3 * (left + 800)]
        colours = [bar[i:i + 3] for i in range(0, len(bar), 3)]
        flat = max(colours.count(c) for c in set(colours))
        self.assertGreater(flat, 0.8 * len(colours), "no title bar above the picture")


class WaylandScreensAccelerated(WaylandScreens):
    graphics_bits = LIGHTING_BIT | ACCEL_3D_BIT
    environment = ACCELERATED_ON_SOFTWARE_GL
    accelerated = True


# The variants look at the scaling of full screen and of a resized window, and the accelerated
# one at switching its GL window too; the rest of the window's behaviour does not depend on the
# backend.
for variant, kept in ((WindowScreensThroughSdlSoftwareRenderer, ("test_full_screen_at", "test_a_resized")),
                      (WindowScreensAccelerated, ("test_full_screen_at", "test_a_resized", "test_f11", "test_alt_enter"))):
    for name in [name for name in dir(WindowScreens) if name.startswith("test_")]:
        if not name.startswith(kept):
            setattr(variant, name, None)
# What Wayland shows of full screen and of the window's decorations; the window's own sizes are
# its compositor's business.
for variant in (WaylandScreens, WaylandScreensAccelerated):
    for name in [name for name in dir(WindowScreens) if name.startswith("test_")]:
        if not (name.startswith("test_full_screen_at") and not name.endswith("openbox")):
            setattr(variant, name, None)
WaylandScreensAccelerated.test_the_window_has_a_title_bar = None


if __name__ == "__main__":
    unittest.main()
