"""Sound files made at another rate than the game plays (22,050 Hz): the host plays them as
they are, and says so when it loads one; stgtool says so when it packs one, or makes it again at
the game's rate when asked."""
import math
import os
import struct
import subprocess
import tempfile
import unittest

import ogg_pages
from harness import STGTOOL, HostTestCase

GAME_RATE = 22050
# Archive path: the rate the file is made at.
SOUNDS = {"ok.ogg": 22050, "Snd/fast.ogg": 44100, "Music/slow.ogg": 11025}


def make_ogg(path, rate, seconds=1):
    raw = path + ".raw"
    with open(raw, "wb") as f:
        f.write(b"".join(struct.pack("<h", int(12000 * math.sin(i * 2 * math.pi * 440 / rate)))
                         for i in range(seconds * rate)))
    subprocess.run(["oggenc", "-Q", "-r", "-B", "16", "-C", "1", "-R", str(rate), "-o", path, raw],
                   check=True, timeout=60)
    with open(path, "rb") as f:
        return f.read()


def declared_rate(ogg):
    return struct.unpack_from("<I", ogg_pages.read_pages(ogg)[0].packets[0], 12)[0]


class SoundRates(HostTestCase):
    def setUp(self):
        super().setUp()
        self.sounds = {}
        for number, (name, rate) in enumerate(SOUNDS.items()):
            self.sounds[name] = make_ogg(os.path.join(self.folder.root, "%d.ogg" % number), rate)

    def test_the_host_names_each_file_at_another_rate_as_it_loads_it(self):
        f = self.folder
        main = ("import DSound\n"
                "kept = [DSound.BuffMake('ok.ogg'), DSound.StreamMake('ok.ogg'),\n"
                "        DSound.BuffMake('Snd/fast.ogg'), DSound.StreamMake('Music/slow.ogg')]\n"
                "kept[3].Play(1)\n"
                "print('made')\n")
        f.product(dict(self.sounds, **{"Main.py": main}))
        self.assertRan(f.run(), "made\n",
                       'brightmine: sound "Snd/fast.ogg" is made at 44100 Hz and plays at 22050 Hz, slower and lower\n'
                       'brightmine: sound "Music/slow.ogg" is made at 11025 Hz and plays at 22050 Hz, faster and higher\n')

    def pack(self, *extra, env=None):
        folder = os.path.join(self.folder.root, "src")
        for name, data in self.sounds.items():
            os.makedirs(os.path.dirname(os.path.join(folder, name)), exist_ok=True)
            with open(os.path.join(folder, name), "wb") as out:
                out.write(data)
        archive = os.path.join(self.folder.root, "out.stg")
        result = subprocess.run([STGTOOL, "pack", archive, folder, *extra], capture_output=True, text=True,
                                env=env, timeout=120)
        return archive, result

    def extract(self, archive, name):
        return subprocess.run([STGTOOL, "extract", archive, name], capture_output=True, check=True, timeout=60).stdout

    def test_stgtool_warns_of_each_file_at_another_rate(self):
        archive, result = self.pack()
        self.assertEqual((result.returncode, result.stderr), (0, (
            "stgtool: warning: Music/slow.ogg is made at 11025 Hz and the game plays it at 22050 Hz, faster and "
            "higher (--resample makes it again at 22050 Hz)\n"
            "stgtool: warning: Snd/fast.ogg is made at 44100 Hz and the game plays it at 22050 Hz, slower and "
            "lower (--resample makes it again at 22050 Hz)\n")))
        for name, data in self.sounds.items():
            self.assertEqual(self.extract(archive, name), data, name)

    def test_stgtool_makes_files_again_at_the_game_rate_when_asked(self):
        archive, result = self.pack("--resample")
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        self.assertEqual(self.extract(archive, "ok.ogg"), self.sounds["ok.ogg"])
        for name in ("Snd/fast.ogg", "Music/slow.ogg"):
            with self.subTest(name):
                made = self.extract(archive, name)
                self.assertEqual(declared_rate(made), GAME_RATE)
                path = os.path.join(self.folder.root, "made.ogg")
                with open(path, "wb") as f:
                    f.write(made)
                pcm = subprocess.run(["oggdec", "-Q", "-R", "-o", "-", path], capture_output=True, check=True,
                                     timeout=60).stdout
                # Still one second of the same tone: the length and the pitch are kept.
                samples = struct.unpack("<%dh" % (len(pcm) // 2), pcm)
                self.assertAlmostEqual(len(samples), GAME_RATE, delta=GAME_RATE // 100)
                crossings = sum(1 for a, b in zip(samples, samples[1:]) if a < 0 <= b)
                self.assertAlmostEqual(crossings, 440, delta=5)

    def test_stgtool_says_when_it_cannot_resample(self):
        empty = os.path.join(self.folder.root, "no-tools")
        os.makedirs(empty)
        archive, result = self.pack("--resample", env=dict(os.environ, PATH=empty))
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr,
                         "stgtool: --resample needs oggdec (Debian's vorbis-tools), which is not installed\n")
        self.assertFalse(os.path.exists(archive))


if __name__ == "__main__":
    unittest.main()
