"""Sound files that nobody here made: Ogg Vorbis effects and XM and IT tracker files from Debian's
game packages, which scripts/install-deps unpacks into .test-data/, read by the host's own decoders
(bm_sound_probe). Without that folder the tests are skipped, saying so."""
import glob
import os
import struct
import subprocess
import tempfile
import unittest

from harness import BIN_DIR

PROBE = os.path.join(BIN_DIR, "bm_sound_probe")
TEST_DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../.test-data")
RATE = 22050
RENDER_SECONDS = 3

# Package: the files it must ship (patterns under its usr/share).
PACKAGES = {
    "gltron": ["games/gltron/data/*.ogg", "games/gltron/music/*.it"],
    "njam-data": ["games/njam/data/*.xm"],
}


def unpacked(package):
    """The package's unpacked usr/share, or None when install-deps has not fetched it."""
    root = os.path.join(TEST_DATA, package)
    if not os.path.exists(os.path.join(root, ".extracted")):
        return None
    return os.path.join(root, "tree", "usr", "share")


def files_with(suffix):
    paths = []
    for package, patterns in PACKAGES.items():
        share = unpacked(package)
        for pattern in patterns:
            found = sorted(glob.glob(os.path.join(share, pattern)))
            if not found:
                raise RuntimeError("%s no longer ships %s" % (package, pattern))
            paths += [path for path in found if path.endswith(suffix)]
    return paths


def samples_of(path):
    with open(path, "rb") as f:
        data = f.read()
    return struct.unpack("<%dh" % (len(data) // 2), data[: len(data) // 2 * 2])


class RealSoundFiles(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        absent = [package for package in PACKAGES if unpacked(package) is None]
        if absent:
            raise unittest.SkipTest("the test data packages %s are not in %s: run scripts/install-deps --test"
                                    % (", ".join(absent), os.path.normpath(TEST_DATA)))
        cls._scratch = tempfile.TemporaryDirectory(prefix="bm-real-sound-")

    @classmethod
    def tearDownClass(cls):
        cls._scratch.cleanup()

    def scratch(self, name):
        return os.path.join(self._scratch.name, name)

    def test_ogg_effects_decode_as_oggdec_does_within_one_unit(self):
        paths = files_with(".ogg")
        self.assertTrue(paths)
        for path in paths:
            with self.subTest(file=os.path.basename(path)):
                ours, theirs = self.scratch("ours.raw"), self.scratch("theirs.raw")
                channels = int(subprocess.run([PROBE, "decode", path, ours], check=True, capture_output=True,
                                              text=True, timeout=120).stdout)
                self.assertIn(channels, (1, 2))
                subprocess.run(["oggdec", "-Q", "-R", "-b", "16", "-e", "0", "-s", "1", "-o", theirs, path],
                               check=True, timeout=120)
                decoded, reference = samples_of(ours), samples_of(theirs)
                self.assertEqual(len(decoded), len(reference))
                self.assertGreater(max(map(abs, reference)), 1000, "the effect is not silent")
                worst = max(abs(a - b) for a, b in zip(decoded, reference))
                self.assertLessEqual(worst, 1)

    def test_xm_and_it_modules_load_and_render_seconds_of_sound(self):
        paths = files_with(".xm") + files_with(".it")
        self.assertEqual({os.path.splitext(path)[1] for path in paths}, {".xm", ".it"})
        for path in paths:
            with self.subTest(file=os.path.basename(path)):
                out = self.scratch("module.raw")
                kind = os.path.splitext(path)[1][1:]
                frames = RENDER_SECONDS * RATE
                result = subprocess.run([PROBE, "render-module", path, kind, str(frames), "1.0", out],
                                        capture_output=True, text=True, timeout=120)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(int(result.stdout), frames)
                samples = samples_of(out)
                self.assertEqual(len(samples), 2 * frames)
                self.assertGreater(max(map(abs, samples)), 1000, "the module is heard")
                # Heard through most of its first seconds, not a click and then silence.
                seconds = [samples[i * 2 * RATE:(i + 1) * 2 * RATE] for i in range(RENDER_SECONDS)]
                self.assertTrue(all(any(second) for second in seconds))


if __name__ == "__main__":
    unittest.main()
