"""The sample game listened to through SDL's disk audio driver: its title music sounds as the
title screen shows, and every line that breaks sounds the Clear effect, while drops that break
nothing do not.

A Distr.stg in front of the game's own archive holds a Main that plays the real game: after the
title it mutes the music (so that effects stand alone), then drops pieces one by one at known
moments, choosing their coins so that some drops break a line and the others cannot. The
capture is read by its content, not its timing: each drop starts a sound after a silence, so the
n-th onset in the capture is the n-th drop."""
import math
import os
import shutil
import struct
import subprocess
import unittest

from harness import BIN_DIR, HostTestCase

RATE = 22050
DROPS = 12
DRIVER = r'''
import App, DSound
import Game

TITLE_MS = 1500
DROP_EVERY_MS = 700
DROPS = %d
real_run = App.Run
log = []


def kinds_for(game, drop, column):
    """Three of a kind break at once; the others follow a pattern in which no three in a row
    (across, up or diagonal) can ever match."""
    if drop %% 3 == 2:
        return [0, 0, 0]
    height = 0
    while not game.board.free(column, height):
        height += 1
    return [(2 * column + height + i) %% 4 + 1 for i in range(3)]


def run(cycle, render, mouse_button=None, key=None, joystick=None, mouse_move=None):
    game = GAME[0]
    clock = {"ms": 0, "drop": 0, "next": TITLE_MS}
    real_play = game.audio.play

    def play(name, x=400):
        log.append((clock["drop"], name))
        real_play(name, x)
    game.audio.play = play

    def driven_cycle(ms):
        cycle(ms)
        clock["ms"] += ms
        if clock["ms"] < clock["next"]:
            return
        clock["next"] += DROP_EVERY_MS
        if game.state == "title":
            DSound.VolSet(DSound.VolTypeMus, 0)
            game.start()
            return
        if clock["drop"] == DROPS or game.piece is None:
            App.Break()
            return
        column = clock["drop"] %% 6
        clock["drop"] += 1
        game.piece.column = column
        game.piece.kinds = kinds_for(game, clock["drop"] - 1, column)
        game.hard_drop()
    real_run(driven_cycle, render, mouse_button, key, joystick, mouse_move)


GAME = []
real_game = Game.Game


def remembered_game():
    GAME.append(real_game())
    return GAME[0]


Game.Game = remembered_game
App.Run = run
Game.main()
print("drops", repr(log))
'''
CLEAR_NOTES = [440.0 * 2 ** (n / 12) for n in (3, 7, 10, 15, 19)]


def mono(path):
    with open(path, "rb") as f:
        data = f.read()
    values = struct.unpack("<%dh" % (len(data) // 2), data)
    return [(values[i] + values[i + 1]) / 2 for i in range(0, len(values) - 1, 2)]


def block_levels(samples, block):
    return [math.sqrt(sum(s * s for s in samples[i:i + block]) / block)
            for i in range(0, len(samples) - block + 1, block)]


def onsets(levels, loud, quiet_blocks):
    """Blocks where sound starts after at least quiet_blocks of silence (a sound already going at
    the first block is not one)."""
    found, quiet = [], 0
    for i, level in enumerate(levels):
        if level >= loud and quiet >= quiet_blocks:
            found.append(i)
        quiet = 0 if level >= loud else quiet + 1
    return found


def tone_share(samples, frequencies):
    """The share of the samples' energy at the given frequencies: about 0.04 for the Clear effect over
    a landing, 0.0001 for a landing alone."""
    energy = sum(s * s for s in samples) or 1.0
    share = 0.0
    for f in frequencies:
        step = 2 * math.pi * f / RATE
        re = sum(s * math.cos(step * i) for i, s in enumerate(samples))
        im = sum(s * math.sin(step * i) for i, s in enumerate(samples))
        share += 2 * (re * re + im * im) / (len(samples) * energy)
    return share


class SampleGameSound(HostTestCase):
    def test_title_music_and_a_clear_effect_at_every_line_break(self):
        f = self.folder
        shutil.copy2(os.path.join(BIN_DIR, "Brightmine.stg"), f.game)
        f.archive("Distr.stg", {"Main.py": DRIVER % DROPS})
        heard = os.path.join(f.root, "heard.raw")
        env = dict(f.env(), SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=heard)
        result = subprocess.run([os.path.join(f.game, "brightmine")], env=env, capture_output=True, text=True,
                                encoding="latin-1", timeout=300)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertNotIn("Traceback", result.stderr)
        self.assertNotIn("not loaded", result.stdout)
        log = eval(result.stdout.split("drops", 1)[1])
        breaks = {drop for drop, name in log if name == "Clear"}
        landed = {drop for drop, name in log if name == "Land"}
        self.assertEqual(landed, set(range(1, DROPS + 1)))
        self.assertEqual(breaks, set(range(3, DROPS + 1, 3)))

        samples = mono(heard)
        block = RATE // 100
        levels = block_levels(samples, block)
        start = next((i for i, level in enumerate(levels) if level >= 200), None)
        self.assertIsNotNone(start, "the capture is silent")
        # The title music: it plays from the first frames and keeps on for the title's 1.5 s.
        self.assertLess(start * block, 2 * RATE, "no sound within the first two seconds")
        self.assertGreater(min(levels[start + 10:start + 100]), 200, "the title music is not heard for a second")

        heard_drops = onsets(levels[start + 150:], 1000, 20)
        self.assertEqual(len(heard_drops), DROPS, "one sound per drop, after a silence")
        for drop, onset in enumerate(heard_drops, 1):
            at = (start + 150 + onset) * block
            share = tone_share(samples[at:at + RATE * 3 // 10], CLEAR_NOTES)
            with self.subTest(drop=drop, share=share):
                if drop in breaks:
                    self.assertGreater(share, 0.01, "no Clear effect at a line break")
                else:
                    self.assertLess(share, 0.002, "a Clear effect where nothing broke")


if __name__ == "__main__":
    unittest.main()
