"""The sample game's recorded session replayed. tests/replay/sample-session.bmrec was made by
tests/replay/record-sample-session from real key and mouse input under Xvfb: the title, a start
level changed, a game with moves, turns, drops, a pause and a mouse click, the game ended by hand
and a name typed into the high-score table.

Replayed twice, it must draw the same frames byte for byte (and show the screens the keys led
to) and write the same sound byte for byte (BRIGHTMINE_REPLAY_SOUND: the title music, the
effects of the moves and drops); replayed against a changed script it must stop and say so; damaged copies
must be refused. When the sample game is changed on purpose the replay stops with "Brightmine.stg
differs from the recorded one": record the session again with
    tests/replay/record-sample-session build/bin
and check the new recording in with the change."""
import math
import os
import random
import shutil
import struct
import subprocess
import unittest

from harness import BIN_DIR, STGTOOL, HostTestCase, run_tool
from test_play_through import screen_of

HERE = os.path.dirname(os.path.abspath(__file__))
SESSION = os.path.join(HERE, "..", "replay", "sample-session.bmrec")
GAME_SCRIPTS = os.path.join(HERE, "..", "..", "game", "scripts")
RERECORD = "record it again with tests/replay/record-sample-session build/bin (see docs/recording.md)"
RATE = 22050
DIVERGED = 3
REFUSED = 2


def session_bytes():
    with open(SESSION, "rb") as f:
        return f.read()


def sound_levels(path):
    """Levels of 10 ms blocks of the captured stereo sound, both channels together."""
    with open(path, "rb") as f:
        data = f.read()
    values = struct.unpack("<%dh" % (len(data) // 2), data[:len(data) // 2 * 2])
    block = RATE // 100 * 2
    return [math.sqrt(sum(v * v for v in values[i:i + block]) / block) for i in range(0, len(values) - block + 1, block)]


class ReplayedSession(HostTestCase):
    def setUp(self):
        super().setUp()
        shutil.copy2(os.path.join(BIN_DIR, "Brightmine.stg"), self.folder.game)

    def replay(self, record, name, frames=True):
        """Replays `record`; frames (every tenth) go to a folder of that name, sound to name.raw."""
        f = self.folder
        out = os.path.join(f.root, name)
        os.makedirs(out)
        # As fast as it can: the frame-locked sound is the same at any speed.
        env = dict(f.env(), BRIGHTMINE_REPLAY=record, BRIGHTMINE_REPLAY_SOUND=out + ".raw", BRIGHTMINE_REPLAY_SPEED="0")
        if frames:
            env.update(BRIGHTMINE_FRAME_DUMP=out, BRIGHTMINE_FRAME_DUMP_FRAMES="/10")
        result = subprocess.run([os.path.join(f.game, "brightmine")], env=env, capture_output=True, text=True,
                                encoding="latin-1", timeout=300)
        return result, out

    def assertReplayed(self, result):
        self.assertNotIn("Traceback", result.stderr)
        if "diverged" in result.stderr:
            self.fail("the shipped session no longer replays: %s\nIf the sample game was changed on purpose, %s"
                      % (result.stderr.strip(), RERECORD))
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_the_session_replays_to_the_same_frames_and_sound_twice(self):
        first, first_frames = self.replay(SESSION, "first")
        self.assertReplayed(first)
        second, second_frames = self.replay(SESSION, "second")
        self.assertReplayed(second)

        names = sorted(os.listdir(first_frames))
        self.assertGreater(len(names), 20, "the replay drew too few frames")
        self.assertEqual(names, sorted(os.listdir(second_frames)))
        for name in names:
            with open(os.path.join(first_frames, name), "rb") as a, open(os.path.join(second_frames, name), "rb") as b:
                self.assertTrue(a.read() == b.read(), "frame %s differs between two replays" % name)
        # The recorded keys led from the title into the shaft and to the game-over banner.
        screens = [screen_of(os.path.join(first_frames, name)) for name in names]
        self.assertEqual(screens[0], "title")
        self.assertIn("shaft", screens)
        self.assertIn("banner", screens)
        self.assertEqual(screens[-1], "title", "the name entry did not lead back to the title")

        with open(first_frames + ".raw", "rb") as a, open(second_frames + ".raw", "rb") as b:
            first_sound, second_sound = a.read(), b.read()
        self.assertEqual(len(first_sound), len(second_sound))
        if first_sound != second_sound:
            at = next(i for i, (a, b) in enumerate(zip(first_sound, second_sound)) if a != b)
            self.fail("the sound differs between two replays from %.3f s on" % (at / 4 / RATE))
        levels = sound_levels(first_frames + ".raw")
        self.assertGreater(len(levels), 500, "less than five seconds of sound")
        start = next((i for i, level in enumerate(levels) if level >= 200), None)
        self.assertIsNotNone(start, "the replay played no sound")
        self.assertLess(start, 100, "the title music did not start within the first second")

    def test_a_changed_script_stops_the_replay_before_it_draws(self):
        f = self.folder
        original = os.path.join(f.game, "Brightmine.stg")
        listing = run_tool(STGTOOL, "list", original).stdout.decode().splitlines()
        files = {}
        for line in listing:
            path = line.split("\t", 1)[1]
            files[path] = run_tool(STGTOOL, "extract", original, path).stdout
        with open(os.path.join(GAME_SCRIPTS, "Main.py")) as source:
            files["Main.py"] = source.read() + "\n# one more line\n"
        del files["Main.pyo"]
        os.remove(original)
        f.archive("Brightmine.stg", files)

        result, frames = self.replay(SESSION, "changed")
        self.assertEqual(result.returncode, DIVERGED, result.stderr)
        self.assertIn("the replay diverged before the first run: Brightmine.stg differs from the recorded one",
                      result.stderr)
        self.assertEqual(os.listdir(frames), [])

    def test_an_added_archive_stops_the_replay(self):
        self.folder.archive("Distr.stg", {"Main.py": "import Game\nGame.main()\n"})
        result, frames = self.replay(SESSION, "added")
        self.assertEqual(result.returncode, DIVERGED, result.stderr)
        self.assertIn("Distr.stg is here but was missing when recorded", result.stderr)

    def test_damaged_or_foreign_recordings_are_refused_before_the_game_starts(self):
        good = session_bytes()
        noise = random.Random(7)
        cases = [
            ("without its end", good[:-1], "it was cut short"),
            ("cut in the middle", good[:len(good) // 2], "cannot replay"),
            ("cut inside the header", good[:10], "ends inside its header"),
            ("random bytes", bytes(noise.randrange(256) for _ in range(4096)), "not a Bright Mine input recording"),
            ("random entries", good[:12] + bytes(noise.randrange(256) for _ in range(4096)), "cannot replay"),
            ("wrong version", good[:8] + struct.pack("<I", 99) + good[12:], "recording version 99"),
            ("length past the end", good[:13] + struct.pack("<I", 0x7FFFFFF0) + good[17:],
             "reaches past the end of the file"),
            ("empty", b"", "not a Bright Mine input recording"),
        ]
        for name, data, says in cases:
            path = os.path.join(self.folder.root, name + ".bmrec")
            with open(path, "wb") as f:
                f.write(data)
            with self.subTest(name):
                result, frames = self.replay(path, name.replace(" ", "-"), frames=True)
                self.assertEqual(result.returncode, REFUSED, result.stderr)
                self.assertIn(says, result.stderr)
                self.assertEqual(os.listdir(frames), [])
        result, _ = self.replay(os.path.join(self.folder.root, "missing.bmrec"), "missing", frames=False)
        self.assertEqual(result.returncode, REFUSED)
        self.assertIn("cannot read the recording", result.stderr)


if __name__ == "__main__":
    unittest.main()
