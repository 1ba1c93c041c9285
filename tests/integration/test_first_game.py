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
from harness import BIN_DIR, start_xvfb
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


def heard_bursts(path, window=441, level=300):
    """The stretches of sound in a capture of 16-bit stereo at 22,050 Hz, as (start, length) in
    seconds: runs of 20 ms windows louder than `level`, gaps shorter than 60 ms bridged."""
    with open(path, "rb") as f:
        data = f.read()
    samples = struct.unpack("<%dh" % (len(data) // 2), data[:len(data) // 2 * 2])
    loud = []
    for at in range(0, len(samples) - 2 * window, 2 * window):
        part = samples[at:at + 2 * window]
        loud.append(math.sqrt(sum(v * v for v in part) / len(part)) > level)
    bursts, quiet = [], 99
    for index, on in enumerate(loud):
        if on:
            if quiet >= 3:
                bursts.append([index, 0])
            bursts[-1][1] = index - bursts[-1][0] + 1
            quiet = 0
        else:
            quiet += 1
    seconds = window / 22050.0
    return [(start * seconds, length * seconds) for start, length in bursts]


class FirstGameGuide(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls._tmp = tempfile.TemporaryDirectory(prefix="bm-guide-")
        cls.root = cls._tmp.name
        os.makedirs(os.path.join(cls.root, "build"))
        os.symlink(os.path.abspath(BIN_DIR), os.path.join(cls.root, "build", "bin"))
        cls.inputs = os.path.join(cls.root, "inputs")
        cls.reader_brings(cls.inputs)
        cls.built = subprocess.run(["sh", "-c", cls.script_of_guide()], capture_output=True, text=True, timeout=300)
        cls.game = os.path.join(cls.root, "mygame")

    @classmethod
    def tearDownClass(cls):
        cls._tmp.cleanup()

    def setUp(self):
        self.assertEqual(self.built.returncode, 0, self.built.stdout + self.built.stderr)

    @staticmethod
    def reader_brings(game):
        """What the page asks the reader to make by other means."""
        os.makedirs(os.path.join(game, "art"), exist_ok=True)
        with open(os.path.join(game, "art", "ball.png"), "wb") as f:
            f.write(ball_png())
        write_bounce_wav(os.path.join(game, "bounce.wav"))

    @classmethod
    def script_of_guide(cls):
        """One shell script doing the page's steps; starting the game is left to the test."""
        lines = ["set -e", "cd " + cls.root]
        for language, name, text in guide_steps():
            if name:
                lines.append("cat > %s <<'GUIDE_FILE_END'\n%sGUIDE_FILE_END" % (name, text))
            elif language == "sh":
                lines.extend(line for line in text.splitlines() if not is_start(line))
            if "cd mygame" in text:
                # The reader's picture and sound exist before the steps that use them.
                lines.append("cp %s/art/ball.png art/ && cp %s/bounce.wav ." % (cls.inputs, cls.inputs))
        return "\n".join(lines) + "\n"

    def environment(self, **variables):
        scratch = tempfile.mkdtemp(dir=self.root, prefix="run-")
        env = {k: v for k, v in os.environ.items() if not k.startswith("XDG_") and k != "DISPLAY"}
        env.update(SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy",
                   XDG_CONFIG_HOME=os.path.join(scratch, "config"), XDG_DATA_HOME=os.path.join(scratch, "data"),
                   XDG_CONFIG_DIRS=os.path.join(scratch, "etc"), XDG_RUNTIME_DIR=os.path.join(scratch, "run"))
        env.update(variables)
        os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
        return env

    def play(self, game, variables):
        """Starts the game as the page does: (its first frame, what it said on standard error)."""
        frames = tempfile.mkdtemp(dir=self.root, prefix="frames-")
        env = self.environment(BRIGHTMINE_FRAME_DUMP=frames, **variables)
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
        for variables in starts:
            with self.subTest(variables):
                (width, height, rows), err = self.play(self.game, variables)
                self.assertEqual("stands in for Brightmine.stg" in err, bool(variables), err)
                pixel = lambda x, y: tuple(rows[y][3 * x:3 * x + 3])
                self.assertEqual(pixel(5, 300), BACKGROUND)
                self.assertEqual(pixel(400, 300), RED)  # the ball, where the page puts it
                self.assertTrue(any(pixel(x, y) != BACKGROUND for y in range(20, 70) for x in range(300, 500)),
                                "no text drawn at the top")

    def test_the_settings_dialog_opens_from_the_game_folder(self):
        with open(GUIDE, encoding="utf-8") as f:
            self.assertIn("`./brightmine /c`", f.read())
        # Without a display the dialog library is loaded and then says it has nowhere to show.
        done = subprocess.run(["./brightmine", "/c"], cwd=self.game, env=self.environment(), capture_output=True,
                              text=True, timeout=60)
        self.assertEqual(done.stderr, "brightmine: no display to show the settings dialog on; settings left unchanged\n")
        if not shutil.which("Xvfb") or not shutil.which("xdotool"):
            return
        xvfb, display = start_xvfb()
        self.addCleanup(xvfb.wait, timeout=10)
        self.addCleanup(xvfb.terminate)
        env = self.environment(DISPLAY=display, SDL_VIDEODRIVER="x11")
        dialog = subprocess.Popen(["./brightmine", "/c"], cwd=self.game, env=env, stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE, text=True)
        try:
            found = subprocess.run(["xdotool", "search", "--sync", "--name", "Bright Mine Setup"],
                                   env=dict(os.environ, DISPLAY=display), capture_output=True, text=True, timeout=60)
            self.assertTrue(found.stdout.split(), "no settings window appeared")
        finally:
            dialog.kill()
            dialog.communicate(timeout=30)

    @unittest.skipUnless(shutil.which("Xvfb") and shutil.which("xdotool"), "needs Xvfb and xdotool")
    def test_the_ball_held_against_an_edge_knocks_once(self):
        xvfb, display = start_xvfb()
        self.addCleanup(xvfb.wait, timeout=10)
        self.addCleanup(xvfb.terminate)
        frames = tempfile.mkdtemp(dir=self.root, prefix="frames-")
        heard = os.path.join(self.root, "heard.raw")
        env = self.environment(DISPLAY=display, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="disk",
                               SDL_DISKAUDIOFILE=heard, BRIGHTMINE_FRAME_DUMP=frames,
                               BRIGHTMINE_FRAME_DUMP_FRAMES="0-0/1")
        # SDL's X11 backend leaves libdbus blocks the fast unwinder cannot trace.
        env["ASAN_OPTIONS"] = ":".join(filter(None, (env.get("ASAN_OPTIONS"), "detect_leaks=0")))
        xenv = dict(os.environ, DISPLAY=display)
        xdotool = lambda *args: subprocess.run(["xdotool", *args], env=xenv, capture_output=True, text=True,
                                               timeout=60)
        game = subprocess.Popen(["./brightmine"], cwd=self.game, env=env, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True)
        try:
            window = xdotool("search", "--sync", "--name", "Bright Mine").stdout.split()[0]
            xdotool("windowfocus", "--sync", window)
            deadline = time.monotonic() + 60
            while not os.listdir(frames) and time.monotonic() < deadline and game.poll() is None:
                time.sleep(0.1)
            # From the middle the ball reaches the right edge in about 1.3 s, then is held there.
            xdotool("keydown", "Right")
            time.sleep(4.0)
            xdotool("keyup", "Right")
            time.sleep(0.5)
            xdotool("key", "Escape")
            out, err = game.communicate(timeout=60)
        finally:
            if game.poll() is None:
                game.kill()
                game.communicate()
        self.assertEqual(game.returncode, 0, err)
        self.assertNotIn("Traceback", err)
        bursts = heard_bursts(heard)
        # One knock of 0.2 s, not a sound started again every frame the ball is at the edge.
        self.assertEqual(len(bursts), 1, bursts)
        self.assertLess(bursts[0][1], 0.4, bursts)


if __name__ == "__main__":
    unittest.main()
