"""The sample game played headless with random input for a few hundred frames in each language:
every script of game/ runs, and no exception may be printed.

The game's own archive is used as built; a Distr.stg in front holds a Main that feeds random keys,
mouse moves, clicks, joystick inputs, held controls and frame times into the game's callbacks.
"""
import os
import shutil
import subprocess
import unittest

from harness import BIN_DIR, HostTestCase

DRIVER = r'''
import App

FRAMES = %d


class Random:
    """A small linear congruential generator: game scripts import only from the archives and a
    few interpreter modules, and the game's own generator must not be disturbed."""

    def __init__(self, seed):
        self.state = seed

    def random(self):
        self.state = (self.state * 6364136223846793005 + 1442695040888963407) %% 2 ** 64
        return (self.state >> 11) / 2.0 ** 53

    def randrange(self, n):
        return int(self.random() * n)

    def choice(self, items):
        return items[self.randrange(len(items))]


rng = Random(%d)
real_run, real_break = App.Run, App.Break
KEYS = (App.VK_LEFT, App.VK_RIGHT, App.VK_UP, App.VK_DOWN, App.VK_SPACE, App.VK_RETURN, App.VK_ESCAPE,
        App.VK_BACK, ord("P"), ord("L"), ord("A"), ord("7"))
frames = [0]


def run(cycle, render, mouse_button=None, key=None, joystick=None, mouse_move=None):
    def random_cycle(ms):
        frames[0] += 1
        for _ in range(rng.randrange(3)):
            what = rng.randrange(4)
            if what == 0 and key:
                key(rng.choice(KEYS), rng.random() < 0.8)
            elif what == 1 and mouse_move:
                mouse_move(rng.randrange(800), rng.randrange(600))
            elif what == 2 and mouse_button:
                mouse_button(rng.randrange(800), rng.randrange(600), rng.randrange(3), rng.random() < 0.5)
            elif what == 3 and joystick:
                joystick(rng.randrange(8), rng.random() < 0.5)
        cycle(rng.choice((0, 16, 16, 16, 33, 250)))
        if frames[0] >= FRAMES:
            real_break()
    real_run(random_cycle, render, mouse_button, key, joystick, mouse_move)


App.Run = run
App.Break = lambda: None
App.CtrlKeyIsPressed = lambda i: rng.random() < 0.3
App.CtrlJoyIsPressed = lambda i: rng.random() < 0.1
import Game
Game.main()
print("frames", frames[0])
'''


# Keys pressed and released within one frame: the game sees the key-down and key-up callbacks, but
# the frame's poll of the controls finds nothing held.
TAPS = r'''
import App
import Game

held = set()
App.CtrlKeyIsPressed = lambda control: control in held


def tap(control, vk, hold_through_frames=0):
    held.add(control)
    game.on_key(vk, True)
    for _ in range(hold_through_frames):
        game.on_cycle(16)
    held.discard(control)
    game.on_key(vk, False)
    game.on_cycle(16)


game = Game.Game()
game.start()
start_column = game.piece.column
tap(App.CtrlKeyLeft, App.VK_LEFT)
after_tap = game.piece.column
tap(App.CtrlKeyRight, App.VK_RIGHT, hold_through_frames=3)
after_short_hold = game.piece.column
kinds = list(game.piece.kinds)
tap(App.CtrlKeyTop, App.VK_UP)
turned = game.piece.kinds == kinds[1:] + kinds[:1]
score = App.HScoreGameScoreGet()
tap(App.CtrlKeyFire, App.VK_SPACE)
print("taps", start_column - after_tap, after_short_hold - after_tap, turned, App.HScoreGameScoreGet() > score)
'''


class SampleGame(HostTestCase):
    def play(self, language, seed, frames=600):
        f = self.folder
        shutil.copy2(os.path.join(BIN_DIR, "Brightmine.stg"), f.game)
        shutil.rmtree(os.path.join(f.sources, "Distr.stg"), ignore_errors=True)
        f.archive("Distr.stg", {"Main.py": DRIVER % (frames, seed)})
        f.write_reg({"Lang": (1, language.encode("latin-1"))})
        return f.run(timeout=300)

    def test_random_play_in_every_language_prints_no_error(self):
        for language, seed in (("eng", 1), ("deu", 2), ("eng", 3)):
            with self.subTest(language=language, seed=seed):
                result = self.play(language, seed)
                self.assertNotIn("Traceback", result.stderr)
                self.assertNotIn("Error", result.stderr)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stdout.split()[-2:], ["frames", "600"])

    def test_taps_shorter_than_a_frame_move_turn_and_drop_once(self):
        f = self.folder
        shutil.copy2(os.path.join(BIN_DIR, "Brightmine.stg"), f.game)
        f.archive("Distr.stg", {"Main.py": TAPS})
        result = f.run()
        self.assertNotIn("Traceback", result.stderr)
        self.assertEqual(result.stdout.split()[-5:], ["taps", "1", "1", "True", "True"])


if __name__ == "__main__":
    unittest.main()
