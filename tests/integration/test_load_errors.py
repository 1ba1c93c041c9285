"""Files that do not load keep the errors scripts see as they are, and one line on standard error
beside each says which file and why: the names tried, the kind of PNG, where a damaged file
stops, what a sound file is instead of Ogg Vorbis. Argument errors name the function called."""
import os
import unittest

from harness import BIN_DIR, HostTestCase, run_tool
from png_files import rgba_png

RGBA_PNG = rgba_png(4, 4, [[(255, 0, 0, 255)] * 4] * 4)
WAV = b"RIFF\x24\x00\x00\x00WAVEfmt \x10\x00\x00\x00" + bytes(28)

# (a call, the error the script sees, the line on standard error)
CASES = [
    ('DDraw.PageMake("Gfx/Photo")', "ValueError('')",
     'brightmine: DDraw.PageMake("Gfx/Photo"): "Gfx/Photo.png": RGBA 8-bit, which pages do not take (indexed or '
     'greyscale of at most 8 bits); convert it with pagetool convert, or pack with stgtool pack --convert-images'),
    ('DDraw.PageMake("Gfx/Cut")', "ValueError('')",
     'brightmine: DDraw.PageMake("Gfx/Cut"): "Gfx/Cut.png": damaged: the file ends early (read stopped at byte 33 of 40)'),
    ('DDraw.PageMake("Gfx/Nothing")', "ValueError('')",
     'brightmine: DDraw.PageMake("Gfx/Nothing"): no image "Gfx/Nothing": not found in Brightmine.stg (tried '
     '"Nothing.eng.png", "Gfx/Nothing.png", "Nothing.eng.jpg" and "Gfx/Nothing.jpg")'),
    ('DDraw.PageMake("Gfx/Fake")', "ValueError('')",
     'brightmine: DDraw.PageMake("Gfx/Fake"): "Gfx/Fake.jpg": damaged: Not a JPEG file: starts with 0x52 0x49'),
    ('DSound.BuffMake("Snd/bounce.ogg")', "ValueError('can\\'t init buff \"Snd/bounce.ogg\"')",
     'brightmine: DSound.BuffMake("Snd/bounce.ogg"): not found in Brightmine.stg (tried "bounce.eng.ogg" and '
     '"Snd/bounce.ogg")'),
    ('DSound.StreamMake("Music/Song.ogg")', "ValueError('can\\'t init stream \"Music/Song.ogg\"')",
     'brightmine: DSound.StreamMake("Music/Song.ogg"): not found in Brightmine.stg (tried "Song.eng.ogg" and '
     '"Music/Song.ogg")'),
    ('SoundMod.ModType("Music/tune")', "ValueError('can\\'t open file \"Music/tune\"')",
     'brightmine: SoundMod.ModType("Music/tune"): not found in Brightmine.stg (tried "tune.eng.xm", '
     '"Music/tune.xm", "tune.eng.it" and "Music/tune.it")'),
    ('SoundMod.ModType("Music/broken")', None,
     'brightmine: SoundMod.ModType("Music/broken"): "Music/broken.xm": damaged, not an XM module the tracker '
     'library reads (12 bytes); it plays nothing'),
    ('StrHost.ModInit("strings.bin", "fra")', "ValueError(\"can't init strings\")",
     'brightmine: StrHost.ModInit("strings.bin"): "strings.bin" has no language "fra"'),
    ('StrHost.ModInit("Texts/extra.bin")', "ValueError(\"can't init strings\")",
     'brightmine: StrHost.ModInit("Texts/extra.bin"): not found in Brightmine.stg (tried "Texts/extra.bin")'),
    ('StrHost.ModInit("Texts/broken.bin")', "ValueError(\"can't init strings\")",
     'brightmine: StrHost.ModInit("Texts/broken.bin"): "Texts/broken.bin": damaged, not a string table whose '
     'entries lie inside its 9 bytes'),
]

# Made, not refused: the script goes on, the line says what will not sound or show.
MADE_WITH_A_LINE = [
    ('DDraw.PageMake("Gfx/Broken")',
     'brightmine: DDraw.PageMake("Gfx/Broken"): "Gfx/Broken.seq": damaged, not a frame sequence the host reads '
     '(4 bytes); the page is made without it'),
    ('DSound.BuffMake("Snd/bounce.wav")',
     'brightmine: DSound.BuffMake("Snd/bounce.wav"): a WAV file, not Ogg Vorbis: encode it with oggenc '
     '(vorbis-tools); it plays nothing'),
    ('DSound.StreamMake("Snd/bounce.wav")',
     'brightmine: DSound.StreamMake("Snd/bounce.wav"): a WAV file, not Ogg Vorbis: encode it with oggenc '
     '(vorbis-tools); it plays nothing'),
]

ARGUMENT_ERRORS = [
    ('font.TextOutCenter("a", 1)', "TypeError('TextOutCenter() takes at least 3 arguments (2 given)')"),
    ('font.TextOutLeft("a")', "TypeError('TextOutLeft() takes at least 3 arguments (1 given)')"),
    ('font.TextOutRight("a", 1, "y")', "TypeError('TextOutRight() argument 3 must be int, not str')"),
    ('App.RandLimit("3")', "TypeError('RandLimit() argument 1 must be int, not str')"),
    ('App.RandFLimit("3")', "TypeError('RandFLimit() argument 1 must be float, not str')"),
    ('DSound.StreamMake("a.ogg", 1.5)', "TypeError('sound stream new() argument 2 must be int, not float')"),
]

SCRIPT = """import App, DDraw, DSound, SoundMod, StrHost
font = DDraw.PageMake("Gfx/Font")
for call in CALLS:
    try:
        eval(call)
        print("made")
    except Exception as error:
        print(repr(error))
"""


class LoadErrors(HostTestCase):
    def run_calls(self, calls):
        font = os.path.join(self.folder.root, "Font")
        run_tool(os.path.join(BIN_DIR, "fonttool"), "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "12", "32",
                 "127", font)
        files = {"Main.py": "CALLS = %r\n" % calls + SCRIPT, "Gfx/Photo.png": RGBA_PNG, "Gfx/Cut.png": RGBA_PNG[:40],
                 "Gfx/Fake.jpg": WAV, "Snd/bounce.wav": WAV, "Music/broken.xm": b"Extended Mod",
                 "Texts/broken.bin": b"not a tbl"}
        for extension in (".png", ".fnt"):
            with open(font + extension, "rb") as f:
                files["Gfx/Font" + extension] = f.read()
        files["Gfx/Broken.png"], files["Gfx/Broken.seq"] = files["Gfx/Font.png"], b"junk"
        self.folder.product(files)
        return self.folder.run()

    def test_each_failure_keeps_its_error_and_says_why_in_one_line(self):
        calls = [call for call, _, _ in CASES] + [call for call, _ in MADE_WITH_A_LINE]
        done = self.run_calls(calls)
        seen = [error if error else "made" for _, error, _ in CASES] + ["made"] * len(MADE_WITH_A_LINE)
        self.assertEqual(done.stdout.splitlines(), seen, done.stderr)
        self.assertEqual(done.stderr.splitlines(), [line for _, _, line in CASES] + [line for _, line in MADE_WITH_A_LINE])

    def test_argument_errors_name_the_function_called(self):
        done = self.run_calls([call for call, _ in ARGUMENT_ERRORS])
        self.assertEqual(done.stdout.splitlines(), [error for _, error in ARGUMENT_ERRORS], done.stderr)
        self.assertEqual(done.stderr, "")


if __name__ == "__main__":
    unittest.main()
