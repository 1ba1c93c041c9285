"""Characters of keys in the keyboard layout an X display uses: the same keys type US
characters under the US layout and German ones, umlauts and sharp s included, under the German."""
import os
import shutil
import subprocess
import unittest

from harness import HostTestCase

# Keys by position: the US Z and Y, semicolon, apostrophe, left bracket, minus, and the grave
# key, which is a dead circumflex on the German layout.
KEYS = [0x5A, 0x59, 0xBA, 0xDE, 0xDB, 0xBD, 0xC0]
MAIN = "import App\nprint([App.VKeyToChar(k) for k in %r])\n" % KEYS


@unittest.skipUnless(shutil.which("Xvfb") and shutil.which("setxkbmap"), "needs Xvfb and setxkbmap")
class KeyboardLayout(HostTestCase):
    def characters(self, display, layout):
        subprocess.run(["setxkbmap", "-display", display, layout], check=True, timeout=30)
        f = self.folder
        env = dict(f.env(), DISPLAY=display, SDL_VIDEODRIVER="x11")
        result = subprocess.run([os.path.join(f.game, "brightmine")], env=env, capture_output=True, text=True,
                                timeout=60)
        self.assertEqual(result.returncode, 0, result.stderr)
        return result.stdout.strip()

    def test_us_and_german_layouts(self):
        display = self.start_display(800, 600)
        self.folder.product({"Main.py": MAIN})
        self.assertEqual(self.characters(display, "us"), "[122, 121, 59, 39, 91, 45, 96]")
        self.assertEqual(self.characters(display, "de"), "[121, 122, 246, 228, 252, 223, None]")


if __name__ == "__main__":
    unittest.main()
