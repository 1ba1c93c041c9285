"""A game maker's game says who it is in game.ini: its settings file, data folder, single-copy
lock, window title and icon follow it, and the sample game's stay as they were."""
import getpass
import os
import re
import subprocess
import time
import unittest

from harness import NOTHING_TO_RUN, GameFolder, HostTestCase
from picture_files import palette_png

OWN_GAME = "title = Pebble Drop\nsettings = Pebbleworks/PebbleDrop\ndata = Pebbleworks/Pebbles\nicon = Gfx/Icon\n"
# Runs frames until the file `release` exists, after saying it started by making `started`.
HOLD = """
import posix, App
def exists(path):
    try:
        posix.stat(path)
        return True
    except OSError:
        return False
open(%(started)r, 'w').close()
print(App.DirCommonGet())
App.RCfgStrSet('Who', %(who)r)
def cycle(ms):
    if exists(%(release)r):
        App.Break()
App.Run(cycle, lambda: None)
"""
ICON_PALETTE = [(255, 0, 0), (0, 0, 255)]


class OwnGame(HostTestCase):
    def setUp(self):
        super().setUp()
        self.release = os.path.join(self.folder.root, "release")
        self.env = self.folder.env()

    def make_game(self, name, description=None):
        game = GameFolder(os.path.join(self.folder.root, name))
        started = os.path.join(self.folder.root, name + ".started")
        files = {"Main.py": HOLD % {"started": started, "release": self.release, "who": name}}
        if description is not None:
            files["game.ini"] = description
            files["Gfx/Icon.png"] = palette_png(2, 1, [0, 1], ICON_PALETTE, transparent=())
        game.product(files)
        return game, started

    def start(self, game, env=None):
        return subprocess.Popen([os.path.join(game.game, "brightmine")], env=env or self.env, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True, encoding="latin-1")

    def run_game(self, game):
        return subprocess.run([os.path.join(game.game, "brightmine")], env=self.env, capture_output=True, text=True,
                              encoding="latin-1", timeout=60)

    def wait_for(self, path, process):
        deadline = time.time() + 30
        while not os.path.exists(path) and time.time() < deadline and process.poll() is None:
            time.sleep(0.02)
        self.assertTrue(os.path.exists(path), process.poll())

    def reg_text(self, relative):
        with open(os.path.join(self.env["XDG_CONFIG_HOME"], relative), encoding="utf-8") as f:
            return f.read().replace("\\\n", "")

    def test_own_game_runs_beside_the_sample_game_with_its_own_files_and_lock(self):
        sample, sample_started = self.make_game("sample")
        own, own_started = self.make_game("own", OWN_GAME)
        first, second = self.start(sample), None
        try:
            self.wait_for(sample_started, first)
            second = self.start(own)
            self.wait_for(own_started, second)
            # The two locks, the sample game's by its window class.
            self.assertEqual(sorted(os.listdir(self.env["XDG_RUNTIME_DIR"])),
                             ["BrightmineWindowClass", "Pebbleworks+PebbleDrop"])
            another = "brightmine: another copy is already running (user %s)" % getpass.getuser()
            # Each copy's lock is its own: a third copy of either is sent to the running one.
            for game in (sample, own):
                with self.subTest(game=game.root):
                    third = self.run_game(game)
                    self.assertEqual((third.returncode, third.stdout), (0, ""))
                    self.assertTrue(third.stderr.startswith(another), third.stderr)
        finally:
            open(self.release, "w").close()
            outs = [p.communicate(timeout=30) for p in (first, second) if p]
        self.assertEqual([(p.returncode, err) for p, (_, err) in zip((first, second), outs)], [(0, ""), (0, "")])
        data = self.env["XDG_DATA_HOME"]
        self.assertEqual(outs[0][0], os.path.join(data, "Tallowgate", "Brightmine") + "\n")
        self.assertEqual(outs[1][0], os.path.join(data, "Pebbleworks", "Pebbles") + "\n")
        self.assertTrue(os.path.isdir(os.path.join(data, "Pebbleworks", "Pebbles")))
        # Each wrote its settings, and its scripts' values, into its own file only.
        def who(name):
            return '"Who"=hex(1):' + ",".join("%02x" % b for b in name)
        self.assertIn(who(b"own"), self.reg_text("Pebbleworks/PebbleDrop.reg"))
        self.assertIn('"Gfx"=', self.reg_text("Pebbleworks/PebbleDrop.reg"))
        self.assertIn(who(b"sample"), self.reg_text("Kestrelworks/Brightmine.reg"))
        self.assertNotIn(who(b"own"), self.reg_text("Kestrelworks/Brightmine.reg"))

    def test_an_unusable_description_says_why_and_writes_nothing(self):
        game, _ = self.make_game("bad", "title = Mine\nsettings = ../../etc/Mine\n")
        result = self.run_game(game)
        self.assertEnded(result, NOTHING_TO_RUN, "", "brightmine: game.ini: line 2: settings must be Company/Game: "
                         "two names of letters, digits, '.', '_' or '-': nothing to run\n")
        self.assertFalse(os.path.exists(self.env["XDG_CONFIG_HOME"]))

    def test_the_window_has_the_games_title_and_icon(self):
        display = self.start_display()
        env = dict(self.env, DISPLAY=display)
        del env["SDL_VIDEODRIVER"]
        # SDL's X11 backend leaves libdbus blocks the fast unwinder cannot trace; the headless runs
        # check for leaks.
        env["ASAN_OPTIONS"] = ":".join(filter(None, (env.get("ASAN_OPTIONS"), "detect_leaks=0")))
        own, started = self.make_game("own", OWN_GAME)
        game = self.start(own, env)
        try:
            self.wait_for(started, game)
            found = subprocess.run(["xdotool", "search", "--sync", "--name", "^Pebble Drop$"], env=env,
                                   capture_output=True, text=True, timeout=30)
            window = found.stdout.split()[0]
            icon = subprocess.run(["xprop", "-id", window, "-notype", "32c", "_NET_WM_ICON"], env=env, capture_output=True,
                                  text=True, timeout=30).stdout
            title = subprocess.run(["xprop", "-id", window, "-notype", "_NET_WM_NAME"], env=env, capture_output=True,
                                   text=True, timeout=30).stdout
        finally:
            open(self.release, "w").close()
            out, err = game.communicate(timeout=30)
        self.assertEqual(game.returncode, 0, err)
        self.assertEqual(title.strip(), '_NET_WM_NAME = "Pebble Drop"')
        # Width, height, then each pixel as 0xAARRGGBB: opaque red, opaque blue.
        numbers = [int(n) for n in re.findall(r"\d+", icon.split("=", 1)[1])]
        self.assertEqual(numbers, [2, 1, 0xFFFF0000, 0xFF0000FF], icon)


if __name__ == "__main__":
    unittest.main()
