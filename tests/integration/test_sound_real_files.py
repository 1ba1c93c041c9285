"""Sound files that nobody here made (real_media.py): Ogg Vorbis effects and music and XM and IT
tracker music from Debian's game packages, read by the host's own decoders (bm_sound_probe) and
judged by the tools a player has: oggdec for Ogg Vorbis, xmp for trackers. Without the unpacked
packages the tests are skipped, saying so."""
import array
import math
import os
import subprocess
import tempfile
import unittest
import wave

import real_media
from harness import BIN_DIR

PROBE = os.path.join(BIN_DIR, "bm_sound_probe")
RATE = 22050
RENDER_SECONDS = 3
# Music is compared over its first and last seconds, and by its length, whole.
COMPARED_SECONDS = 10
JUDGED_SECONDS = 8


def samples_of(path):
    samples = array.array("h")
    with open(path, "rb") as f:
        data = f.read()
    samples.frombytes(data[: len(data) // 2 * 2])
    return samples


def loudness_per_second(samples, channels=2):
    frames = channels * RATE
    return [math.sqrt(sum(x * x for x in samples[i:i + frames]) / frames)
            for i in range(0, len(samples) - frames + 1, frames)]


class RealSoundFiles(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        real_media.skip_unless_fetched()
        cls._scratch = tempfile.TemporaryDirectory(prefix="bm-real-sound-")

    @classmethod
    def tearDownClass(cls):
        cls._scratch.cleanup()

    def scratch(self, name):
        return os.path.join(self._scratch.name, name)

    def test_ogg_files_decode_as_oggdec_does(self):
        paths = [path for _, path in real_media.files_with(".ogg")]
        self.assertGreaterEqual(len(paths), 40)
        for path in paths:
            with self.subTest(file=os.path.basename(path)):
                ours, theirs = self.scratch("ours.raw"), self.scratch("theirs.raw")
                channels = int(subprocess.run([PROBE, "decode", path, ours], check=True, capture_output=True,
                                              text=True, timeout=120).stdout)
                self.assertIn(channels, (1, 2))
                subprocess.run(["oggdec", "-Q", "-R", "-b", "16", "-e", "0", "-s", "1", "-o", theirs, path],
                               check=True, timeout=120)
                decoded, reference = samples_of(ours), samples_of(theirs)
                # The same frames from the same first one: a file that starts early or late, or
                # ends otherwise, shifts every sample and fails here.
                self.assertEqual(len(decoded), len(reference))
                self.assertGreater(max(map(abs, reference)), 1000, "the sound is not silent")
                window = COMPARED_SECONDS * RATE * channels
                for part in (slice(0, window), slice(max(window, len(reference) - window), None)):
                    # The host scales by 32,767 and rounds; oggdec scales by 32,768: near full
                    # scale the two differ by up to two units.
                    worst = max((abs(a - b) for a, b in zip(decoded[part], reference[part])), default=0)
                    self.assertLessEqual(worst, 2)

    def render(self, path):
        out = self.scratch("module.raw")
        kind = os.path.splitext(path)[1][1:]
        frames = JUDGED_SECONDS * RATE
        result = subprocess.run([PROBE, "render-module", path, kind, str(frames), "1.0", out],
                                capture_output=True, text=True, timeout=120)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(int(result.stdout), frames)
        samples = samples_of(out)
        self.assertEqual(len(samples), 2 * frames)
        return samples

    def test_xm_and_it_modules_load_and_render_seconds_of_sound(self):
        paths = [path for _, path in real_media.files_with(".xm", ".it")]
        self.assertEqual({os.path.splitext(path)[1] for path in paths}, {".xm", ".it"})
        for path in paths:
            with self.subTest(file=os.path.basename(path)):
                samples = self.render(path)
                self.assertGreater(max(map(abs, samples)), 1000, "the module is heard")
                # Heard within its first seconds and on from there, not a click and then silence
                # (some modules open with a second of silence).
                seconds = [any(samples[i * 2 * RATE:(i + 1) * 2 * RATE]) for i in range(RENDER_SECONDS)]
                self.assertIn(True, seconds)
                self.assertTrue(all(seconds[seconds.index(True):]))

    def test_modules_sound_in_the_same_seconds_as_xmp_plays_them(self):
        for _, path in real_media.files_with(".xm", ".it"):
            with self.subTest(file=os.path.basename(path)):
                ours = loudness_per_second(self.render(path))
                heard = self.scratch("xmp.wav")
                subprocess.run(["xmp", "--norc", "--nocmd", "-q", "-f", str(RATE), "-t", str(JUDGED_SECONDS),
                                "-o", heard, path], check=True, capture_output=True, timeout=120)
                with wave.open(heard) as w:
                    self.assertEqual((w.getnchannels(), w.getsampwidth(), w.getframerate()), (2, 2, RATE))
                    theirs = loudness_per_second(samples_of_frames(w))
                # xmp plays a module once; the host goes on from its start.
                self.assertGreaterEqual(len(theirs), 5)
                ours = ours[:len(theirs)]
                our_mean, their_mean = sum(ours) / len(ours), sum(theirs) / len(theirs)
                for second, (a, b) in enumerate(zip(ours, theirs)):
                    # Silent in the same seconds, and as loud, relative to each tool's own mean,
                    # within the tools' differences in mixing (up to a factor of 2 measured).
                    self.assertEqual(a > our_mean / 100, b > their_mean / 100, "second %d" % second)
                    if b > their_mean / 100:
                        self.assertLess(abs(math.log((a / our_mean) / (b / their_mean))), math.log(2.5),
                                        "second %d: %d here, %d in xmp" % (second, a, b))


def samples_of_frames(w):
    samples = array.array("h")
    samples.frombytes(w.readframes(w.getnframes()))
    return samples


if __name__ == "__main__":
    unittest.main()
