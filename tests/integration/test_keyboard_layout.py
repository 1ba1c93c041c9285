"""Keys in the keyboard layout an X display uses. Letter keys carry the virtual-key code of the
letter the layout puts on them (the German Z, where US keyboards have Y, is VK_Z), every other
key its US position's code; and a virtual key types what the layout puts on its key: US
characters under the US layout, German ones, umlauts and sharp s included, under the German."""
import os
import select
import shutil
import subprocess
import time
import unittest

from harness import HostTestCase

# VK_Z and VK_Y (keys by their letters), then keys by position: the US semicolon, apostrophe,
# left bracket, minus, and the grave key, which is a dead circumflex on the German layout.
KEYS = [0x5A, 0x59, 0xBA, 0xDE, 0xDB, 0xBD, 0xC0]
MAIN = "import App\nprint([App.VKeyToChar(k) for k in %r])\n" % KEYS

# A game that prints what each key typed, with the modifiers held at that moment, until Escape.
# Modifier keys themselves (shift, control, alt) type nothing and are left out; the first key
# message of all only says that keys have begun to arrive.
TYPING_MAIN = """import App, sys
ready = False
def key(vk, down):
    global ready
    if not ready:
        ready = True
        print("ready")
    elif vk == 0x1B:
        App.Break()
    elif down and vk not in (0x10, 0x11, 0x12, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5):
        print(App.VKeyToChar(vk))
    sys.stdout.flush()
App.Run(lambda ms: None, lambda: None, None, key)
"""

# The same, printing the virtual-key code of every key pressed.
CODES_MAIN = TYPING_MAIN.replace("print(App.VKeyToChar(vk))", "print(vk)")

VK_LEFT, VK_OEM_1, VK_OEM_COMMA, VK_OEM_2 = 0x25, 0xBA, 0xBC, 0xBF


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

    def typed(self, display, layout, keys):
        """What VKeyToChar gives in a key callback for each of the xdotool key names, pressed in turn."""
        subprocess.run(["setxkbmap", "-display", display, layout], check=True, timeout=30)
        f = self.folder
        env = dict(f.env(), DISPLAY=display, SDL_VIDEODRIVER="x11")
        # SDL's X11 backend leaves libdbus blocks the fast unwinder cannot trace; the headless runs
        # check for leaks.
        env["ASAN_OPTIONS"] = ":".join(filter(None, (env.get("ASAN_OPTIONS"), "detect_leaks=0")))
        xenv = dict(os.environ, DISPLAY=display)
        game = subprocess.Popen([os.path.join(f.game, "brightmine")], env=env, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True)
        try:
            window = subprocess.run(["xdotool", "search", "--sync", "--name", "Bright Mine"], env=xenv,
                                    capture_output=True, text=True, timeout=60).stdout.split()[0]
            subprocess.run(["xdotool", "windowfocus", "--sync", window], env=xenv, timeout=30)
            # Keys reach the game only once SDL has taken the keyboard focus; shift, which types
            # nothing, is pressed until the first one arrives.
            for attempt in range(100):
                subprocess.run(["xdotool", "key", "shift"], env=xenv, check=True, timeout=30)
                if select.select([game.stdout], [], [], 0.2)[0]:
                    break
            self.assertEqual(game.stdout.readline().strip(), "ready")
            for name in keys + ["Escape"]:
                subprocess.run(["xdotool", "key", name], env=xenv, check=True, timeout=30)
                time.sleep(0.1)
            out, err = game.communicate(timeout=60)
        finally:
            if game.poll() is None:
                game.kill()
                game.wait()
        self.assertEqual(game.returncode, 0, err)
        return out.split()

    @unittest.skipUnless(shutil.which("xdotool"), "needs xdotool")
    def test_shift_and_altgr_type_what_the_layout_puts_on_the_key(self):
        display = self.start_display(800, 600)
        self.folder.product({"Main.py": TYPING_MAIN})
        # The US layout: shifted letters, digits and punctuation; AltGr types nothing there.
        self.assertEqual(self.typed(display, "us", ["a", "shift+a", "shift+2", "shift+semicolon"]),
                         ["97", "65", "64", "58"])
        # The German layout: shifted umlauts, its own shifted digits, and AltGr's third level (q gives
        # @, the euro sign on e is outside Latin-1 and gives None).
        self.assertEqual(self.typed(display, "de", ["odiaeresis", "shift+odiaeresis", "shift+2", "ssharp",
                                                    "ISO_Level3_Shift+q", "ISO_Level3_Shift+e"]),
                         ["246", "214", "34", "223", "64", "None"])

    @unittest.skipUnless(shutil.which("xdotool"), "needs xdotool")
    def test_letter_keys_carry_the_layouts_letter_and_other_keys_their_position(self):
        display = self.start_display(800, 600)
        self.folder.product({"Main.py": CODES_MAIN})
        # xdotool presses the key that types the named character in the layout in use.
        cases = {
            "us": (["z", "y", "a", "semicolon", "comma", "1", "Left"],
                   [ord("Z"), ord("Y"), ord("A"), VK_OEM_1, VK_OEM_COMMA, ord("1"), VK_LEFT]),
            # The German Z and Y are swapped against US keyboards; o umlaut and minus stay at the
            # US semicolon's and slash's positions, the digits at theirs.
            "de": (["z", "y", "odiaeresis", "minus", "1", "Left"],
                   [ord("Z"), ord("Y"), VK_OEM_1, VK_OEM_2, ord("1"), VK_LEFT]),
            # AZERTY: A and Q, Z and W swapped, M where US keyboards have the semicolon; the comma,
            # where they have M, is the comma key; the ampersand is on the key of the digit 1.
            "fr": (["a", "q", "z", "w", "m", "comma", "ampersand", "Left"],
                   [ord("A"), ord("Q"), ord("Z"), ord("W"), ord("M"), VK_OEM_COMMA, ord("1"), VK_LEFT]),
        }
        for layout, (keys, codes) in cases.items():
            with self.subTest(layout=layout):
                self.assertEqual(self.typed(display, layout, keys), [str(code) for code in codes])

    def test_us_german_and_french_layouts(self):
        display = self.start_display(800, 600)
        self.folder.product({"Main.py": MAIN})
        self.assertEqual(self.characters(display, "us"), "[122, 121, 59, 39, 91, 45, 96]")
        # VK_Z and VK_Y are the keys labelled Z and Y, wherever the layout puts them.
        self.assertEqual(self.characters(display, "de"), "[122, 121, 246, 228, 252, 223, None]")
        # The French semicolon key types M and carries VK_M, so no key carries VK_OEM_1; the
        # apostrophe key types u grave, the left bracket a dead circumflex, minus a closing
        # parenthesis, the grave key a superscript two.
        self.assertEqual(self.characters(display, "fr"), "[122, 121, None, 249, None, 41, 178]")


if __name__ == "__main__":
    unittest.main()
