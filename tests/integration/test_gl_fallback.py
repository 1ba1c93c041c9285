"""Where OpenGL offers no 3D hardware, the game draws with the blit backend: on Mesa's software
rasteriser quietly (unless BRIGHTMINE_ALLOW_SOFTWARE_GL=1 asks for it), and on a driver that cannot
make a context at all (the X server refuses the GLX request) with one line saying why, instead of
the X error that used to end the process. The screen shows the game either way."""
import os
import shutil
import subprocess
import time
import unittest

from harness import HostTestCase

IMPORT = shutil.which("import")

# Prints whether lights can be added (only the accelerated backend can), then fills the screen
# with one colour every frame until the stop file appears.
MAIN = """
import posix, sys, App, DDraw
print(DDraw.LightIsPresent())
sys.stdout.flush()
def stopped():
    try:
        posix.stat(%(stop)r)
        return True
    except OSError:
        return False
def cycle(ms):
    if stopped():
        App.Break()
App.Run(cycle, lambda: DDraw.FillRect(0, 0, 800, 600, DDraw.RGBA(40, 200, 90, 255)))
"""

# Windowed, 32 bits, 3D acceleration and lights on.
ACCEL_WINDOWED = bytes([32, 0x02 | 0x04])
OWN_LINES = "brightmine: "


@unittest.skipUnless(shutil.which("Xvfb") and IMPORT, "needs Xvfb and ImageMagick")
class GlFallback(HostTestCase):
    def run_game(self, gfx=ACCEL_WINDOWED, **extra_env):
        """(whether the accelerated backend drew, the colour at the screen's centre, the host's own
        lines on standard error, its exit code). gfx None leaves the default settings."""
        display = self.start_display(1024, 768)
        f = self.folder
        stop = os.path.join(f.root, "stop")
        # A fresh archive and settings for every run of a test.
        for used in (os.path.join(f.sources, "Brightmine.stg"), f.config):
            shutil.rmtree(used, ignore_errors=True)
        if os.path.exists(stop):
            os.remove(stop)
        f.product({"Main.py": MAIN % {"stop": stop}})
        if gfx is not None:
            f.write_reg({"Gfx": (3, gfx)})
        env = {k: v for k, v in f.env().items() if k not in ("LIBGL_ALWAYS_SOFTWARE", "BRIGHTMINE_ALLOW_SOFTWARE_GL")}
        env.update(DISPLAY=display, SDL_VIDEODRIVER="x11", **extra_env)
        # Mesa and SDL's X11 backend keep blocks the fast unwinder cannot trace; leaks are checked
        # by the headless runs.
        env["ASAN_OPTIONS"] = ":".join(filter(None, (env.get("ASAN_OPTIONS"), "detect_leaks=0")))
        game = subprocess.Popen([os.path.join(f.game, "brightmine")], env=env, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True)
        try:
            lights = game.stdout.readline().strip()
            # A few frames for the window to be mapped and drawn.
            time.sleep(1.5)
            shot = subprocess.run([IMPORT, "-display", display, "-window", "root", "-crop", "1x1+512+384",
                                   "-depth", "8", "rgb:-"], check=True, capture_output=True, timeout=60).stdout
        finally:
            open(stop, "w").close()
            _, err = game.communicate(timeout=60)
        own = [line for line in err.splitlines() if line.startswith(OWN_LINES)]
        return lights, tuple(shot[:3]), own, game.returncode

    def test_software_rasteriser_counts_as_no_3d_hardware(self):
        lights, centre, own, code = self.run_game()
        self.assertEqual((lights, centre, own, code), ("False", (40, 200, 90), [], 0))

    def test_software_rasteriser_when_asked_for(self):
        lights, centre, own, code = self.run_game(BRIGHTMINE_ALLOW_SOFTWARE_GL="1")
        self.assertEqual((lights, centre, own, code), ("True", (40, 200, 90), [], 0))

    def test_a_driver_that_cannot_make_a_context_falls_back_with_one_line(self):
        # Windowed, and the default settings (full screen, 3D and lights). Software GL is allowed, so
        # only the broken driver keeps the accelerated backend out.
        for gfx in (ACCEL_WINDOWED, None):
            with self.subTest(gfx=gfx):
                lights, centre, own, code = self.run_game(gfx, LIBGL_DRIVERS_PATH="/nonexistent",
                                                          BRIGHTMINE_ALLOW_SOFTWARE_GL="1")
                self.assertEqual((lights, centre, code), ("False", (40, 200, 90), 0))
                self.assertEqual(own, ["brightmine: OpenGL cannot be used (X error BadValue in X_GLXCreateContext); "
                                       "drawing without 3D acceleration"])


if __name__ == "__main__":
    unittest.main()
