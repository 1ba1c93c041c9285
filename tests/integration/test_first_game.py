"""docs/first-game.md followed as written: its shell commands and files, in the page's order, in
an empty folder beside a build/ that holds the host and its tools. Only what a reader brings
(a ball picture, a recorded sound) is made here. The game it builds must start without an error,
load its sound, and draw the page's scene."""
import math
import os
import re
import shlex
import shutil
import struct
import subprocess
import tempfile
import time
import unittest
import wave

import picture_files
from harness import BIN_DIR
from png_files import rgba_png

GUIDE = os.path.join(os.path.dirname(__file__), "../../docs/first-game.md")
BLOCK = re.compile(r"^```(\w+)(?: file=(\S+))?\n(.*?)^```$", re.M | re.S)
BACKGROUND = (20, 30, 60)
RED = (230, 40, 40)


def guide_steps():
    """The page's code blocks in order: ("sh", None, text) or (language, file name, text)."""
    with open(GUIDE, encoding="utf-8") as f:
        return [(m.group(1), m.group(2), m.group(3)) for m in BLOCK.finditer(f.read())]


def is_start(line):
    return line.strip().endswith("./brightmine")


def guide_starts():
    """The page's ways to start the game: the environment each sets before ./brightmine."""
    starts = []
    for language, _, text in guide_steps():
        for line in text.splitlines() if language == "sh" else []:
            if is_start(line):
                words = shlex.split(line)
                starts.append(dict(word.split("=", 1) for word in words[:-1]))
    return starts


def ball_png():
    """A red disc of 32 x 32 pixels on a transparent ground."""
    pixels = []
    for y in range(32):
        row = []
        for x in range(32):
            inside = (x - 15.5) ** 2 + (y - 15.5) ** 2 <= 14 ** 2
            row.append(RED + (255,) if inside else (0, 0, 0, 0))
        pixels.append(row)
    return rgba_png(32, 32, pixels)


def write_bounce_wav(path):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        # Recorded at 44.1 kHz, as most sound is: the page says how to bring it to the game's rate.
        w.setframerate(44100)
        w.writeframes(b"".join(struct.pack("<h", int(12000 * math.sin(i * 0.05) * (1 - i / 8820)))
                               for i in range(8820)))


class FirstGameGuide(unittest.TestCase):
    def setUp(self):
        self._tmp = tempfile.TemporaryDirectory(prefix="bm-guide-")
        self.root = self._tmp.name
        os.makedirs(os.path.join(self.root, "build"))
        os.symlink(os.path.abspath(BIN_DIR), os.path.join(self.root, "build", "bin"))

    def tearDown(self):
        self._tmp.cleanup()

    def reader_brings(self, game):
        """What the page asks the reader to make by other means."""
        os.makedirs(os.path.join(game, "art"), exist_ok=True)
        with open(os.path.join(game, "art", "ball.png"), "wb") as f:
            f.write(ball_png())
        write_bounce_wav(os.path.join(game, "bounce.wav"))

    def script_of_guide(self):
        """One shell script doing the page's steps; starting the game is left to the test."""
        lines = ["set -e", "cd " + self.root]
        for language, name, text in guide_steps():
            if name:
                lines.append("cat > %s <<'GUIDE_FILE_END'\n%sGUIDE_FILE_END" % (name, text))
            elif language == "sh":
                lines.extend(line for line in text.splitlines() if not is_start(line))
            if "cd mygame" in text:
                # The reader's picture and sound exist before the steps that use them.
                lines.append("cp %s/art/ball.png art/ && cp %s/bounce.wav ." % (self.inputs, self.inputs))
        return "\n".join(lines) + "\n"

    def play(self, game, variables):
        """Starts the game as the page does: (its first frame, what it said on standard error)."""
        frames = tempfile.mkdtemp(dir=self.root, prefix="frames-")
        env = {k: v for k, v in os.environ.items() if not k.startswith("XDG_")}
        env.update(SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", BRIGHTMINE_FRAME_DUMP=frames,
                   XDG_CONFIG_HOME=os.path.join(self.root, "config"), XDG_DATA_HOME=os.path.join(self.root, "data"),
                   XDG_CONFIG_DIRS=os.path.join(self.root, "etc"), XDG_RUNTIME_DIR=os.path.join(self.root, "run"))
        env.update(variables)
        os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
        host = subprocess.Popen(["./brightmine"], cwd=game, env=env, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True)
        try:
            deadline = time.monotonic() + 60
            while len(os.listdir(frames)) < 3 and time.monotonic() < deadline and host.poll() is None:
                time.sleep(0.1)
        finally:
            host.terminate()
            out, err = host.communicate(timeout=30)
        self.assertNotIn("Traceback", err)
        self.assertNotIn("Error", err)
        self.assertNotIn("Hz", err)  # the sound is at the rate the game plays
        return picture_files.read_rgb_png(os.path.join(frames, sorted(os.listdir(frames))[0])), err

    def test_the_guide_builds_a_game_that_runs(self):
        starts = guide_starts()
        # Packed (step 6) and from the folder (step 7).
        self.assertEqual(starts, [{}, {"BRIGHTMINE_GAME_DIR": "src"}])
        self.inputs = os.path.join(self.root, "inputs")
        self.reader_brings(self.inputs)
        done = subprocess.run(["sh", "-c", self.script_of_guide()], capture_output=True, text=True, timeout=300)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)

        game = os.path.join(self.root, "mygame")
        for variables in starts:
            with self.subTest(variables):
                (width, height, rows), err = self.play(game, variables)
                self.assertEqual("stands in for Brightmine.stg" in err, bool(variables), err)
                pixel = lambda x, y: tuple(rows[y][3 * x:3 * x + 3])
                self.assertEqual(pixel(5, 300), BACKGROUND)
                self.assertEqual(pixel(400, 300), RED)  # the ball, where the page puts it
                self.assertTrue(any(pixel(x, y) != BACKGROUND for y in range(20, 70) for x in range(300, 500)),
                                "no text drawn at the top")

if __name__ == "__main__":
    unittest.main()
