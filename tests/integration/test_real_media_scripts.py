"""Media files that nobody here made (real_media.py), loaded through the script API by the real
executable, as a game that ships them would: every indexed PNG and every JPEG becomes a page of
the size ImageMagick reads, every Ogg file makes a buffer or a stream that plays, every XM and IT
module starts. Standard error says nothing but the rate of each sound made at another rate than
the game plays. Under the sanitizer build this is the same run with every byte checked."""
import os
import struct
import subprocess
import unittest

import real_media
from harness import STGTOOL, HostTestCase

GAME_RATE = 22050
# An effect is seconds long and is decoded whole; longer files are played as streams.
LARGEST_EFFECT = 512 * 1024

LOADER = """import DDraw, DSound, SoundMod
kept = []
for name in PAGES:
    try:
        page = DDraw.PageMake(name)
        print(name, page.SizeX, page.SizeY)
    except ValueError:
        print(name, 'refused')
for name, whole in SOUNDS:
    sound = DSound.BuffMake(name) if whole else DSound.StreamMake(name)
    sound.Play(1)
    kept.append(sound)
    print(name, 'plays')
for name in MODULES:
    music = SoundMod.ModType(name)
    music.Start()
    kept.append(music)
    print(name, 'starts')
"""


def archive_name(package, path):
    return os.path.relpath(path, real_media.unpacked(package))


def declared_rate(path):
    with open(path, "rb") as f:
        head = f.read(27 + 255 + 16)
    return struct.unpack_from("<I", head, 27 + head[26] + 12)[0]


class RealMediaThroughScripts(HostTestCase):
    @classmethod
    def setUpClass(cls):
        real_media.skip_unless_fetched()

    def run_game(self, files, pages=(), sounds=(), modules=()):
        """Packs the files {archive name: path} with a loader of the names; (stdout lines, stderr)."""
        f = self.folder
        main = "PAGES = %r\nSOUNDS = %r\nMODULES = %r\n%s" % (list(pages), list(sounds), list(modules), LOADER)
        source = os.path.join(f.sources, "product")
        os.makedirs(source)
        for name, content in (("Main.py", main.encode()), ("strings.bin", f.strings_bin())):
            with open(os.path.join(source, name), "wb") as out:
                out.write(content)
        additions = [argument for name, path in files.items() for argument in ("--add", "%s=%s" % (name, path))]
        subprocess.run([STGTOOL, "pack", os.path.join(f.game, "Brightmine.stg"), source, *additions],
                       check=True, capture_output=True, timeout=300)
        result = f.run(timeout=300)
        self.assertEqual(result.returncode, 0, result.stderr)
        return result.stdout.splitlines(), result.stderr

    def test_pictures_become_pages_of_the_size_imagemagick_reads(self):
        pictures = real_media.pictures()
        files = {archive_name(package, path): path for package, path in pictures}
        pages = [os.path.splitext(name)[0] for name in files]
        self.assertEqual(len(set(pages)), len(pages), "a PNG and a JPEG of the same name")
        sizes = subprocess.run(["identify", "-format", "%w %h\n", *files.values()], check=True,
                               capture_output=True, text=True, timeout=300).stdout.splitlines()
        self.assertEqual(len(sizes), len(files))
        out, err = self.run_game(files, pages=pages)
        self.assertEqual(out, ["%s %s" % (page, size) for page, size in zip(pages, sizes)])
        self.assertEqual(err, "")
        self.assertGreaterEqual(sum(name.endswith(".jpg") for name in files), 100)
        self.assertGreaterEqual(sum(name.endswith(".png") for name in files), 50)

    def test_sounds_and_music_load_and_play(self):
        oggs = real_media.files_with(".ogg")
        trackers = real_media.files_with(".xm", ".it")
        files = {archive_name(package, path): path for package, path in oggs + trackers}
        sounds = [(archive_name(package, path), os.path.getsize(path) <= LARGEST_EFFECT) for package, path in oggs]
        modules = [os.path.splitext(archive_name(package, path))[0] for package, path in trackers]
        self.assertTrue(any(whole for _, whole in sounds) and not all(whole for _, whole in sounds))
        out, err = self.run_game(files, sounds=sounds, modules=modules)
        self.assertEqual(out, ["%s plays" % name for name, _ in sounds] + ["%s starts" % name for name in modules])
        expected = ""
        for (name, _), (_, path) in zip(sounds, oggs):
            rate = declared_rate(path)
            if rate != GAME_RATE:
                effect = "slower and lower" if rate > GAME_RATE else "faster and higher"
                expected += 'brightmine: sound "%s" is made at %d Hz and plays at %d Hz, %s\n' % (
                    name, rate, GAME_RATE, effect)
        self.assertEqual(err, expected)


if __name__ == "__main__":
    unittest.main()
