"""Without a display the host ends at once with one line, unless a headless driver was asked for."""
import os
import subprocess
import unittest

from harness import HostTestCase


class NoDisplay(HostTestCase):
    def run_host(self, **extra):
        env = {k: v for k, v in self.folder.env().items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
        env.update(extra)
        return subprocess.run([os.path.join(self.folder.game, "brightmine")], env=env, capture_output=True,
                              text=True, encoding="latin-1", timeout=30)

    def test_no_display_ends_with_one_line_and_runs_nothing(self):
        self.folder.product({"Main.py": "print('ran')\nimport App\nApp.Run(lambda t: None, lambda: None)\n"})
        for extra in ({}, {"SDL_VIDEODRIVER": "x11"}):
            with self.subTest(extra=extra):
                result = self.run_host(**extra)
                self.assertEqual((result.returncode, result.stdout), (0, ""))
                self.assertEqual(len(result.stderr.splitlines()), 1, result.stderr)
                self.assertTrue(result.stderr.startswith("brightmine: no display"), result.stderr)
        self.assertTrue(os.path.exists(self.folder.reg_file))

    def test_a_headless_driver_asked_for_runs(self):
        self.folder.product({"Main.py": "print('ran')\n"})
        for driver in ("dummy", "offscreen"):
            with self.subTest(driver=driver):
                self.assertRan(self.run_host(SDL_VIDEODRIVER=driver), "ran\n")


if __name__ == "__main__":
    unittest.main()
