"""SIGTERM and SIGINT end the game as closing its window does, in every state: the settings are
saved and no new run begins. A replay ends at once, also while it waits for its recorded time, and
a recording whose clock jumps further than any recorder writes is refused before the game starts."""
import os
import shutil
import signal
import struct
import subprocess
import time
import unittest

from harness import BIN_DIR, HostTestCase

HERE = os.path.dirname(os.path.abspath(__file__))
SESSION = os.path.join(HERE, "..", "replay", "sample-session.bmrec")
# Well within what a stopped process may take; the replay below would go on for seconds more.
PROMPT = 3.0
DAY_MS = 24 * 60 * 60 * 1000


def wait_for(path, timeout=30):
    deadline = time.monotonic() + timeout
    while not os.path.exists(path):
        if time.monotonic() > deadline:
            raise AssertionError("%s never appeared" % path)
        time.sleep(0.02)


# Per entry tag: the widths of its numbers and how many texts follow them (docs/recording.md).
SHAPES = {1: ([], 0), 2: ([4], 0), 3: ([8], 0), 4: ([8], 0), 5: ([], 1), 6: ([1, 8, 8], 1), 7: ([1], 0),
          8: ([1, 1, 1, 4, 4, 4, 1], 0), 9: ([], 0), 10: ([4, 4], 0), 11: ([1], 0), 12: ([1], 0),
          13: ([1] * 5, 0), 14: ([4], 0), 15: ([4, 1], 0), 16: ([1, 4, 4, 4, 4], 0), 17: ([4] * 6, 0),
          18: ([1, 1], 1), 19: ([1, 1, 4], 3), 20: ([1, 4, 1], 3), 21: ([1], 1), 22: ([4], 0),
          23: ([4, 4, 4], 0), 24: ([], 3)}
CLOCK = 2


def clock_offsets(data):
    """The offsets of the clock readings' values in a recording."""
    offsets, at = [], 12
    while at < len(data):
        tag = data[at]
        widths, texts = SHAPES[tag]
        if tag == CLOCK:
            offsets.append(at + 1)
        at += 1 + sum(widths)
        for _ in range(texts):
            at += 4 + struct.unpack_from("<I", data, at)[0]
    return offsets


def shifted(data, first, ms, only_one=False):
    """The recording with its clock readings from the first-th on (or that one only) moved ms ahead."""
    out = bytearray(data)
    offsets = clock_offsets(data)[first:]
    for offset in offsets[:1] if only_one else offsets:
        struct.pack_into("<I", out, offset, (struct.unpack_from("<I", out, offset)[0] + ms) & 0xFFFFFFFF)
    return bytes(out)


class StopSignals(HostTestCase):
    def stopped(self, process, signal_number):
        """Sends the signal; the seconds the process then took to end, and its output."""
        start = time.monotonic()
        process.send_signal(signal_number)
        stdout, stderr = process.communicate(timeout=60)
        return time.monotonic() - start, stdout, stderr

    def test_a_running_game_ends_as_a_close_does_and_saves_its_settings(self):
        marker = os.path.join(self.folder.root, "running")
        self.folder.product({"Main.py": (
            "import App\n"
            "App.RCfgIntSet('Before', 1)\n"
            "def cycle(ms):\n"
            "    open(%r, 'w').close()\n"
            "App.Run(cycle, lambda: None)\n"
            "print('run ended')\n"
            "App.Restart(App.RstNone)\n" % marker)})
        for signal_number in (signal.SIGTERM, signal.SIGINT):
            with self.subTest(signal.Signals(signal_number).name):
                for path in (marker, self.folder.reg_file):
                    if os.path.exists(path):
                        os.remove(path)
                process = self.folder.start()
                wait_for(marker)
                took, stdout, stderr = self.stopped(process, signal_number)
                self.assertLess(took, PROMPT)
                self.assertEqual((process.returncode, stdout, stderr), (0, "run ended\n", ""))
                values = self.folder.reg_values()
                self.assertEqual(values["Before"], (4, b"\x01\0\0\0"))
                self.assertIn("Score", values)

    def test_a_stop_before_the_first_run_ends_that_run_at_once(self):
        marker = os.path.join(self.folder.root, "loading")
        self.folder.product({"Main.py": (
            "import App, time\n"
            "open(%r, 'w').close()\n"
            "time.sleep(1)\n"
            "App.Run(lambda ms: None, lambda: None)\n"
            "App.Run(lambda ms: None, lambda: None)\n"
            "print('both runs returned')\n" % marker)})
        process = self.folder.start()
        wait_for(marker)
        took, stdout, stderr = self.stopped(process, signal.SIGTERM)
        self.assertLess(took, 1 + PROMPT)
        self.assertEqual((process.returncode, stdout, stderr), (0, "both runs returned\n", ""))
        self.assertIn("Gfx", self.folder.reg_values())

    def test_a_replay_ends_at_once_and_leaves_the_settings_as_they_were(self):
        shutil.copy2(os.path.join(BIN_DIR, "Brightmine.stg"), self.folder.game)
        self.folder.write_reg({"Mine": (3, b"\x07")})
        with open(self.folder.reg_file, "rb") as f:
            settings = f.read()
        frames = os.path.join(self.folder.root, "frames")
        os.makedirs(frames)
        env = dict(self.folder.env(), BRIGHTMINE_REPLAY=SESSION, BRIGHTMINE_FRAME_DUMP=frames)
        process = subprocess.Popen([os.path.join(self.folder.game, "brightmine")], env=env, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, text=True, encoding="latin-1")
        deadline = time.monotonic() + 60
        while len(os.listdir(frames)) < 20 and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertIsNone(process.poll(), "the replay ended before it was stopped")
        took, _, stderr = self.stopped(process, signal.SIGTERM)
        self.assertLess(took, PROMPT)
        self.assertEqual(process.returncode, 128 + signal.SIGTERM)
        self.assertEqual(stderr, "brightmine: the replay was stopped by SIGTERM\n")
        with open(self.folder.reg_file, "rb") as f:
            self.assertEqual(f.read(), settings)

    def recorded_session(self):
        """A few seconds of a small game, recorded."""
        self.folder.product({"Main.py": (
            "import App\n"
            "frames = []\n"
            "def cycle(ms):\n"
            "    frames.append(ms)\n"
            "    if len(frames) == 60: App.Break()\n"
            "App.Run(cycle, lambda: None)\n")})
        path = os.path.join(self.folder.root, "session.bmrec")
        result = subprocess.run([os.path.join(self.folder.game, "brightmine")],
                                env=dict(self.folder.env(), BRIGHTMINE_RECORD=path), capture_output=True, text=True,
                                encoding="latin-1", timeout=60)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(path, "rb") as f:
            data = f.read()
        self.assertGreater(len(clock_offsets(data)), 20)
        return data

    def replay(self, data, name):
        path = os.path.join(self.folder.root, name + ".bmrec")
        with open(path, "wb") as f:
            f.write(data)
        return subprocess.Popen([os.path.join(self.folder.game, "brightmine")],
                                env=dict(self.folder.env(), BRIGHTMINE_REPLAY=path), stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True, encoding="latin-1")

    def test_a_replay_waiting_out_a_long_pause_ends_at_once(self):
        # The game waited most of a day in the background, as far as the recording knows.
        process = self.replay(shifted(self.recorded_session(), 10, DAY_MS - 60000), "pause")
        time.sleep(1.5)
        self.assertIsNone(process.poll(), "the replay did not wait for its recorded time")
        took, _, stderr = self.stopped(process, signal.SIGINT)
        self.assertLess(took, PROMPT)
        self.assertEqual((process.returncode, stderr), (128 + signal.SIGINT, "brightmine: the replay was stopped by SIGINT\n"))

    def test_a_recording_with_a_clock_jump_no_recorder_writes_is_refused(self):
        data = self.recorded_session()
        os.remove(self.folder.reg_file)
        for name, damaged in (("one reading ten days ahead", shifted(data, 10, 10 * DAY_MS, only_one=True)),
                              ("ten days ahead from one reading on", shifted(data, 10, 10 * DAY_MS)),
                              ("one reading a second back", shifted(data, 10, -1000, only_one=True))):
            with self.subTest(name):
                process = self.replay(damaged, name.replace(" ", "-"))
                _, stderr = process.communicate(timeout=30)
                self.assertEqual(process.returncode, 2, stderr)
                self.assertIn("the clock jumps from", stderr)
                self.assertFalse(os.path.exists(self.folder.reg_file))
        process = self.replay(data, "untouched")
        self.assertEqual(process.communicate(timeout=60)[1], "")
        self.assertEqual(process.returncode, 0)


if __name__ == "__main__":
    unittest.main()
