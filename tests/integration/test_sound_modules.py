"""DSound and SoundMod in the real executable, on SDL's dummy audio device."""
import os
import struct
import subprocess
import unittest

from harness import HostTestCase

TONE_OGG = os.path.join(os.path.dirname(__file__), "../fuzz/corpus/fuzz_ogg_decoder/mono_tone.ogg")


def minimal_xm():
    """Two channels, one 4-row pattern whose first row plays a looped square-wave instrument."""
    header = b"Extended Module: " + b"test tune".ljust(20, b"\0") + b"\x1a" + b"bm tests".ljust(20, b"\0")
    header += struct.pack("<HIHHHHHHHH", 0x0104, 276, 1, 0, 2, 1, 1, 1, 6, 125) + bytes(256)
    rows = bytes([0x83, 49, 1, 0x80]) + bytes([0x80] * 6)
    pattern = struct.pack("<IBHH", 9, 0, 4, len(rows)) + rows
    instrument = struct.pack("<I", 263) + b"square".ljust(22, b"\0") + struct.pack("<BHI", 0, 1, 40)
    instrument = instrument.ljust(263, b"\0")
    values = [100] * 16 + [-100] * 16
    deltas = bytes((value - previous) & 0xFF for previous, value in zip([0] + values, values))
    sample = struct.pack("<IIIBBBBBB", 32, 0, 32, 64, 0, 1, 128, 0, 0) + b"square".ljust(22, b"\0")
    return header + pattern + instrument + sample + deltas


PLAYER = (
    "import App, DSound, SoundMod\n"
    "effect = DSound.BuffMake('tone.ogg', 2)\n"
    "stream = DSound.StreamMake('tone.ogg')\n"
    "music = SoundMod.ModType('tune')\n"
    "elapsed = []\n"
    "def cycle(ms):\n"
    "    if not elapsed:\n"
    "        effect.Play()\n"
    "        effect.PlayPan(128, 0, DSound.ReUseNone)\n"
    "        stream.Play(1)\n"
    "        music.Start(1, 0.5)\n"
    "    elapsed.append(ms)\n"
    "    if sum(elapsed) >= 300: App.Break()\n"
    "App.Run(cycle, lambda: None)\n"
    "stream.Stop()\n"
    "music.Stop()\n"
    "DSound.VolSet(DSound.VolTypeSnd, 300)\n"
    "DSound.VolSet(DSound.VolTypeMus, 64)\n"
    "print(type(effect).__name__, type(stream).__name__, DSound.VolGet(0), DSound.VolGet(1))\n"
)


class SoundModules(HostTestCase):
    def test_effect_stream_and_module_play_for_a_few_frames(self):
        f = self.folder
        with open(TONE_OGG, "rb") as tone:
            f.product({"Main.py": PLAYER, "tone.ogg": tone.read(), "tune.xm": minimal_xm()})
        self.assertRan(f.run(), "GLSoundBuff GLSoundStream 300 64\n")
        # The levels' low bytes are kept with the other settings.
        self.assertEqual(f.reg_values()["Snd"][1][:2], bytes([44, 64]))

    def test_the_disk_audio_driver_hears_the_sounds(self):
        f = self.folder
        with open(TONE_OGG, "rb") as tone:
            f.product({"Main.py": PLAYER, "tone.ogg": tone.read(), "tune.xm": minimal_xm()})
        heard = os.path.join(f.root, "heard.raw")
        env = dict(f.env(), SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=heard)
        result = subprocess.run([os.path.join(f.game, "brightmine")], env=env, capture_output=True, timeout=60)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(heard, "rb") as out:
            data = out.read()
        samples = struct.unpack("<%dh" % (len(data) // 2), data[: len(data) // 2 * 2])
        self.assertGreater(max(abs(sample) for sample in samples), 1000)

    def test_missing_files_raise_the_scripts_errors(self):
        f = self.folder
        f.product({"Main.py": (
            "import DSound, SoundMod\n"
            "for make in (lambda: DSound.BuffMake('none.ogg'), lambda: DSound.StreamMake('none.ogg'),\n"
            "             lambda: SoundMod.ModType('none')):\n"
            "    try:\n"
            "        make()\n"
            "    except ValueError as error:\n"
            "        print(error)\n")})
        # The scripts' errors as they were, and beside each one line saying why.
        self.assertRan(f.run(), "can't init buff \"none.ogg\"\ncan't init stream \"none.ogg\"\n"
                                "can't open file \"none\"\n",
                       'brightmine: DSound.BuffMake("none.ogg"): not found in Brightmine.stg (tried "none.eng.ogg" '
                       'and "none.ogg")\n'
                       'brightmine: DSound.StreamMake("none.ogg"): not found in Brightmine.stg (tried "none.eng.ogg" '
                       'and "none.ogg")\n'
                       'brightmine: SoundMod.ModType("none"): not found in Brightmine.stg (tried "none.eng.xm", '
                       '"none.xm", "none.eng.it" and "none.it")\n')


if __name__ == "__main__":
    unittest.main()
