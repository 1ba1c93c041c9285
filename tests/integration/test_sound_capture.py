"""What the real executable plays, captured by SDL's disk audio driver, sample for sample.

The effect and the stream are Ogg files encoded here; the prediction decodes them with the host's
own decoder (bm_sound_probe) and applies the mixer's arithmetic. Every sound is stereo: the
device takes 512-frame chunks and the loop holds an even number of frames, so every span starts
and ends on an even frame and the vector kernels handle every frame of a stereo voice.
"""
import math
import os
import struct
import subprocess
import tempfile
import unittest

from harness import BIN_DIR, GameFolder
from test_sound_modules import minimal_xm

PROBE = os.path.join(BIN_DIR, "bm_sound_probe")
RATE = 22050
CHUNK_FRAMES = 512  # the SDL device's callback size: spans begin and end a whole number of them apart

PLAYER = (
    "import App, DSound, SoundMod\n"
    "DSound.VolSet(DSound.VolTypeSnd, 128)\n"
    "DSound.VolSet(DSound.VolTypeMus, 128)\n"
    "effect = DSound.BuffMake('effect.ogg')\n"
    "stream = DSound.StreamMake('loop.ogg')\n"
    "music = SoundMod.ModType('tune')\n"
    "def music_level_and_effect():\n"
    "    DSound.VolSet(DSound.VolTypeMus, 64)\n"
    "    effect.Play()\n"
    # Each step waits its time after the step before it ran, so that a frame delayed by a loaded
    # machine cannot bring two steps closer than the checks between them need.
    "steps = [(0, effect.Play), (500, lambda: effect.PlayPan(128, 64)), (500, lambda: stream.Play(1)),\n"
    "         (1300, music_level_and_effect), (700, stream.Stop), (300, lambda: music.Start(1, 1.0)),\n"
    "         (1000, music.Stop), (300, App.Break)]\n"
    "waited = [0]\n"
    "def cycle(ms):\n"
    "    while steps and steps[0][0] <= waited[0]:\n"
    "        steps.pop(0)[1]()\n"
    "        waited[0] = 0\n"
    "    waited[0] += ms\n"
    "App.Run(cycle, lambda: None)\n"
)


def vector_gain(level):
    """The halved gain of the vector kernels for a level 0..128."""
    return ((min(max(level, 0), 128) * 65535) >> 7) >> 1


def scaled(sample, half_gain):
    """One vector lane: the high half of the product, doubled, in 16 bits."""
    value = ((sample * half_gain) >> 16) << 1
    return (value + 0x8000) % 0x10000 - 0x8000


def saturated(value):
    return max(-32768, min(32767, value))


def encode_ogg(folder, name, frames, channel_waves):
    """A stereo Ogg Vorbis file of the given per-channel functions of the frame index."""
    raw = os.path.join(folder, name + ".raw")
    with open(raw, "wb") as out:
        out.write(b"".join(struct.pack("<hh", *(int(wave(i)) for wave in channel_waves)) for i in range(frames)))
    path = os.path.join(folder, name)
    subprocess.run(["oggenc", "-Q", "-r", "-B", "16", "-C", "2", "-R", str(RATE), "-q", "4", "-o", path, raw],
                   check=True, timeout=60)
    with open(path, "rb") as f:
        return f.read()


def samples_of(path):
    with open(path, "rb") as f:
        data = f.read()
    return list(struct.unpack("<%dh" % (len(data) // 2), data[: len(data) // 2 * 2]))


def probe(*args):
    return subprocess.run([PROBE, *args], check=True, capture_output=True, text=True, timeout=120).stdout


def decoded(folder, name):
    out = os.path.join(folder, name + ".pcm")
    channels = int(probe("decode", os.path.join(folder, name), out))
    assert channels == 2, channels
    return samples_of(out)


def first_nonzero_frame(samples, start=0):
    for i in range(start * 2, len(samples)):
        if samples[i]:
            return i // 2
    return None


class CapturedSound(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls._files = tempfile.TemporaryDirectory(prefix="bm-capture-")
        cls.addClassCleanup(cls._files.cleanup)
        folder = cls._files.name
        # Sharp, non-zero first and last frames, so that starts and ends are seen exactly.
        cls.effect_ogg = encode_ogg(folder, "effect.ogg", 5000, (
            lambda i: 9000 * math.sin(2 * math.pi * 440 * i / RATE) + 3000,
            lambda i: 7000 * math.sin(2 * math.pi * 660 * i / RATE) - 2500))
        cls.loop_ogg = encode_ogg(folder, "loop.ogg", 6000, (
            lambda i: 12000 * math.sin(2 * math.pi * (200 + i / 20) * i / RATE) + 1500,
            lambda i: 8000 * math.sin(2 * math.pi * 330 * i / RATE) + 4 * (i % 1000) - 1800))
        cls.effect = decoded(folder, "effect.ogg")
        cls.loop = decoded(folder, "loop.ogg")
        cls.tune = minimal_xm()
        tune_path = os.path.join(folder, "tune.xm")
        with open(tune_path, "wb") as f:
            f.write(cls.tune)
        rendered = os.path.join(folder, "tune.pcm")
        probe("render-module", tune_path, "xm", str(2 * RATE), "1.0", rendered)
        cls.module = samples_of(rendered)

        cls.capture = cls.play_and_capture()

    @classmethod
    def play_and_capture(cls):
        f = GameFolder(cls._files.name)
        f.product({"Main.py": PLAYER, "effect.ogg": cls.effect_ogg, "loop.ogg": cls.loop_ogg, "tune.xm": cls.tune})
        heard = os.path.join(f.root, "heard.raw")
        env = dict(f.env(), SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=heard)
        result = subprocess.run([os.path.join(f.game, "brightmine")], env=env, capture_output=True, timeout=120)
        assert result.returncode == 0, result.stderr
        return samples_of(heard)

    # Predictions: lists of samples, two per frame.

    def effect_alone(self, left_level=128, right_level=128):
        gains = (vector_gain(left_level), vector_gain(right_level))
        return [scaled(s, gains[i % 2]) for i, s in enumerate(self.effect)]

    def looped(self, begin_frame, frames, level):
        gain = vector_gain(level)
        count = len(self.loop)
        return [scaled(self.loop[(begin_frame * 2 + i) % count], gain) for i in range(frames * 2)]

    def assertHeard(self, at_frame, expected, what):
        got = self.capture[at_frame * 2: at_frame * 2 + len(expected)]
        mismatches = [i for i, (a, b) in enumerate(zip(got, expected)) if a != b]
        self.assertEqual(len(got), len(expected), "%s: capture too short" % what)
        self.assertFalse(mismatches, "%s: first mismatch at frame %d (+%d): heard %d, predicted %d" % (
            what, at_frame, mismatches[0] // 2, got[mismatches[0]], expected[mismatches[0]]) if mismatches else "")

    def assertSilent(self, begin_frame, end_frame, what):
        part = self.capture[begin_frame * 2: end_frame * 2]
        self.assertFalse(any(part), "%s: sound between frames %d and %d" % (what, begin_frame, end_frame))

    def locate(self, prediction, after_frame):
        """The frame where a sound whose prediction is given starts, from its first non-zero frame."""
        heard = first_nonzero_frame(self.capture, after_frame)
        self.assertIsNotNone(heard, "nothing heard after frame %d" % after_frame)
        start = heard - first_nonzero_frame(prediction)
        self.assertEqual(start % 2, 0, "a voice starts on a span boundary, which is an even frame")
        return start

    def first_difference(self, begin_frame, expected):
        """The first frame from begin_frame on where the capture differs, or None."""
        got = self.capture[begin_frame * 2: begin_frame * 2 + len(expected)]
        for i, (a, b) in enumerate(zip(got, expected)):
            if a != b:
                return begin_frame + i // 2
        return None if len(got) == len(expected) else begin_frame + len(got) // 2

    def stop_point(self, difference):
        """The chunk boundary where a voice taken out of the list fell silent: at or before the
        first frame that differs from its prediction (it may predict a few zeros itself)."""
        silent_from = difference
        while self.capture[(silent_from - 1) * 2] == 0 and self.capture[silent_from * 2 - 1] == 0:
            silent_from -= 1
        boundary = difference - (difference - self.span_phase) % CHUNK_FRAMES
        self.assertGreaterEqual(boundary, silent_from,
                                "silence from frame %d, not from a span boundary" % silent_from)
        return boundary

    # The timeline: effect, panned effect, looping stream, music level with an effect, module.

    def sections(self):
        effect_frames = len(self.effect) // 2
        self.assertEqual(effect_frames % 2, 0, "the effect's decoded length is even by construction")
        first = self.locate(self.effect_alone(), 0)
        # A voice starts with a span, so the first effect shows where the spans begin.
        self.span_phase = first % CHUNK_FRAMES
        panned = self.locate(self.effect_alone(128, 64), first + effect_frames)
        stream = self.locate(self.looped(0, 64, 128), panned + effect_frames)
        return first, panned, stream

    def test_an_effect_plays_exactly_its_decoded_samples_then_silence(self):
        first, panned, _ = self.sections()
        end = first + len(self.effect) // 2
        self.assertSilent(0, first, "before the first effect")
        self.assertHeard(first, self.effect_alone(), "effect at level 128")
        self.assertSilent(end, panned, "between the effects")

    def test_a_panned_effect_has_each_side_at_its_own_level(self):
        _, panned, stream = self.sections()
        self.assertHeard(panned, self.effect_alone(128, 64), "effect panned 128 / 64")
        self.assertSilent(panned + len(self.effect) // 2, stream, "after the panned effect")

    def test_a_looping_stream_starts_over_without_a_gap_and_the_music_level_applies_at_once(self):
        _, _, stream = self.sections()
        played = len(self.capture) // 2 - stream
        # Until the music level changes, the stream is its file over and over.
        change = self.first_difference(stream, self.looped(0, played, 128))
        self.assertIsNotNone(change)
        change -= change % 2
        self.assertGreater(change - stream, 3 * len(self.loop) // 2, "at least three loop boundaries heard")
        # The level change and the effect were asked for in the same cycle; either may be heard
        # first, and the other is found where the first alone stops explaining the capture.
        effect_frames = len(self.effect) // 2
        new_level_from = self.even(self.first_difference(change, self.looped(change - stream, effect_frames, 64)))
        with_effect = [saturated(a + b) for a, b in zip(self.looped(change - stream, effect_frames, 128),
                                                         self.effect_alone())]
        effect_first = self.even(self.first_difference(change, with_effect))
        checked = 2 * effect_frames
        for gain_from, effect_from in ((change, new_level_from), (effect_first, change)):
            if gain_from is None or effect_from is None:
                continue
            expected = self.stream_with_effect(stream, change, gain_from, effect_from, checked)
            if self.capture[change * 2: change * 2 + len(expected)] == expected:
                break
        else:
            self.fail("neither the new level nor the effect explains the capture from frame %d" % change)
        self.assertEqual(gain_from % CHUNK_FRAMES, self.span_phase,
                         "the new level starts with a span (frame %d)" % gain_from)
        self.assertLessEqual(abs(effect_from - gain_from), RATE // 10,
                             "a level change and an effect asked for together are heard together")
        # The stream goes on at the new level until it is stopped; then silence until the module.
        after_effect = change + checked
        stop = self.first_difference(after_effect, self.looped(after_effect - stream, played - (after_effect - stream), 64))
        self.assertIsNotNone(stop)
        stop = self.stop_point(stop)  # Stop takes the stream out between spans
        module = first_nonzero_frame(self.capture, stop)
        self.assertGreater(module - stop, RATE // 10)
        self.assertSilent(stop, module, "between the stream's stop and the module")

    @staticmethod
    def even(frame):
        return None if frame is None else frame - frame % 2

    def stream_with_effect(self, stream, begin, gain_from, effect_from, frames):
        effect_prediction = self.effect_alone()
        out = []
        for frame in range(begin, begin + frames):
            left, right = self.looped(frame - stream, 1, 64 if frame >= gain_from else 128)
            index = (frame - effect_from) * 2
            if 0 <= index < len(effect_prediction):
                left, right = saturated(left + effect_prediction[index]), saturated(right + effect_prediction[index + 1])
            out += [left, right]
        return out

    def test_the_module_plays_its_rendered_frames_at_the_music_level(self):
        _, _, stream = self.sections()
        # The module comes after the stream's stop: the last sound in the capture.
        prediction = [scaled(s, vector_gain(64)) for s in self.module]
        last_stream_frame = self.last_stream_frame(stream)
        start = self.locate(prediction, last_stream_frame)
        end = self.first_difference(start, prediction[: (len(self.capture) // 2 - start) * 2])
        self.assertIsNotNone(end, "the module stops")
        end = self.stop_point(end)  # Stop takes the module out between spans
        self.assertGreater(end - start, RATE // 2, "the module played for most of its second")
        self.assertSilent(end, len(self.capture) // 2, "after the module")

    def last_stream_frame(self, stream):
        """The first silent stretch after the stream began marks its stop."""
        run = 0
        for frame in range(stream, len(self.capture) // 2):
            run = run + 1 if self.capture[frame * 2] == 0 and self.capture[frame * 2 + 1] == 0 else 0
            if run == CHUNK_FRAMES:
                return frame
        self.fail("the stream never stops")


if __name__ == "__main__":
    unittest.main()
