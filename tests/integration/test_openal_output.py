"""The buffer output driver in the real executable. With the settings' bit set the game plays
through OpenAlOutput.so, captured here by OpenAL Soft's wave-file backend; with the bit clear (the
default), without the library or without an OpenAL device, the mixer plays, captured by SDL's disk
audio driver."""
import array
import math
import os
import subprocess
import tempfile
import unittest

from harness import GameFolder
from test_sound_capture import decoded, encode_ogg, first_nonzero_frame, samples_of

RATE = 22050
PLAYER = (
    "import App, DSound\n"
    "DSound.VolSet(DSound.VolTypeSnd, 128)\n"
    "effect = DSound.BuffMake('effect.ogg')\n"
    "steps = [(200, lambda: effect.PlayPan(128, 64)), (700, App.Break)]\n"
    "waited = [0]\n"
    "def cycle(ms):\n"
    "    while steps and steps[0][0] <= waited[0]:\n"
    "        steps.pop(0)[1]()\n"
    "        waited[0] = 0\n"
    "    waited[0] += ms\n"
    "App.Run(cycle, lambda: None)\n"
)
# The pan of (128, 64): the right side 6.93 dB down.
RIGHT_GAIN = 10 ** (-693 / 2000)


def float_stereo_wave(path):
    """(left, right) float lists of a 32-bit float stereo wave file."""
    with open(path, "rb") as f:
        data = f.read()
    body = data[data.index(b"data") + 8:]
    samples = array.array("f")
    samples.frombytes(body[: len(body) // 4 * 4])
    return list(samples[0::2]), list(samples[1::2])


class OpenAlOutput(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls._files = tempfile.TemporaryDirectory(prefix="bm-openal-")
        cls.addClassCleanup(cls._files.cleanup)
        cls.effect_ogg = encode_ogg(cls._files.name, "effect.ogg", 4000, (
            lambda i: 9000 * math.sin(2 * math.pi * 440 * i / RATE) + 3000,
            lambda i: 7000 * math.sin(2 * math.pi * 660 * i / RATE) - 2500))
        cls.effect = decoded(cls._files.name, "effect.ogg")

    def run_game(self, allowed, library=True, wave=True):
        """Runs the player; (the OpenAL capture or None, the mixer's capture or None)."""
        root = tempfile.mkdtemp(dir=self._files.name)
        f = GameFolder(root)
        f.product({"Main.py": PLAYER, "effect.ogg": self.effect_ogg})
        f.write_reg({"Snd": (3, bytes([128, 128, 1 if allowed else 0]))})
        if not library:
            os.remove(os.path.join(f.game, "OpenAlOutput.so"))
        wave_path = os.path.join(root, "openal.wav")
        conf = os.path.join(root, "alsoft.conf")
        with open(conf, "w") as out:
            out.write("[general]\ndrivers=wave\nchannels=stereo\nsample-type=float32\nstereo-mode=speakers\n"
                      "dither=false\noutput-limiter=false\n[wave]\nfile=%s\n" % (wave_path if wave else ""))
        raw_path = os.path.join(root, "mixer.raw")
        env = dict(f.env(), SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=raw_path, ALSOFT_CONF=conf,
                   ALSOFT_DRIVERS="wave")
        result = subprocess.run([os.path.join(f.game, "brightmine")], env=env, capture_output=True, timeout=120)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertNotIn(b"Traceback", result.stderr)
        wave_capture = float_stereo_wave(wave_path) if os.path.exists(wave_path) else None
        raw_capture = samples_of(raw_path) if os.path.exists(raw_path) else None
        return wave_capture, raw_capture

    def test_with_the_bit_set_openal_plays_the_effect_at_each_sides_level(self):
        wave_capture, raw_capture = self.run_game(allowed=True)
        self.assertIsNone(raw_capture)  # the mixer's device was never opened
        left, right = wave_capture
        start = next(i for i, v in enumerate(left) if abs(v) > 1e-6)
        frames = len(self.effect) // 2
        worst = max(max(abs(left[start + i] - self.effect[2 * i] / 32768),
                        abs(right[start + i] - self.effect[2 * i + 1] / 32768 * RIGHT_GAIN)) for i in range(frames))
        self.assertLess(worst, 1e-6)
        self.assertTrue(all(abs(v) < 1e-6 for v in left[start + frames:] + right[start + frames:]))

    def test_the_mixer_plays_when_openal_is_not_allowed_missing_or_has_no_device(self):
        for case in (dict(allowed=False), dict(allowed=True, library=False), dict(allowed=True, wave=False)):
            with self.subTest(**case):
                wave_capture, raw_capture = self.run_game(**case)
                self.assertFalse(wave_capture and any(abs(v) > 1e-6 for v in wave_capture[0]))
                self.assertIsNotNone(raw_capture)
                self.assertIsNotNone(first_nonzero_frame(raw_capture))


if __name__ == "__main__":
    unittest.main()
