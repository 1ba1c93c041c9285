"""Ogg Vorbis files framed as other encoders frame them, decoded by the host's own decoder
(bm_sound_probe) and judged by oggdec: what a player's tools play is what the game plays, sample
for sample, from the same first frame. The files are made here by oggenc and then reframed."""
import math
import os
import random
import struct
import subprocess
import tempfile
import unittest

import ogg_pages
from harness import BIN_DIR

PROBE = os.path.join(BIN_DIR, "bm_sound_probe")
RATE = 22050


def header_page_carries_the_first_audio_page(pages):
    """The last header's page also holds the packets of the page after it, as some early
    encoders wrote files; granule positions stay those the encoder gave."""
    headers, audio = pages[1], pages[2]
    merged = ogg_pages.Page(headers.flags, audio.granule, headers.serial, headers.packets + audio.packets)
    return pages[:1] + [merged] + pages[3:]


def starting_later(pages, frames=10000):
    """A stream cut out of a longer one: every audio page's granule position moved on."""
    return [ogg_pages.Page(page.flags, page.granule + frames if page.granule > 0 else 0, page.serial, page.packets)
            for page in pages]


def samples_of(path):
    with open(path, "rb") as f:
        data = f.read()
    return struct.unpack("<%dh" % (len(data) // 2), data)


class OggFraming(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls._scratch = tempfile.TemporaryDirectory(prefix="bm-ogg-framing-")
        cls.made = cls.encode(cls.path("made.raw"), cls.path("made.ogg"))

    @classmethod
    def tearDownClass(cls):
        cls._scratch.cleanup()

    @classmethod
    def path(cls, name):
        return os.path.join(cls._scratch.name, name)

    @staticmethod
    def encode(raw, ogg):
        # Three seconds of a tone in noise: enough packets for several pages.
        noise = random.Random(7)
        frames = (int(9000 * math.sin(i * 0.07)) + noise.randint(-6000, 6000) for i in range(3 * RATE))
        with open(raw, "wb") as f:
            f.write(b"".join(struct.pack("<h", frame) for frame in frames))
        subprocess.run(["oggenc", "-Q", "-r", "-B", "16", "-C", "1", "-R", str(RATE), "-q", "2", "-o", ogg, raw],
                       check=True, timeout=60)
        with open(ogg, "rb") as f:
            pages = ogg_pages.read_pages(f.read())
        if len(pages) < 5 or len(pages[1].packets) != 2:
            raise RuntimeError("oggenc framed the file otherwise than these cases assume")
        return pages

    def test_decoded_as_oggdec_decodes_it(self):
        cases = [
            ("as oggenc made it", lambda pages: pages),
            ("the header page carries audio packets", header_page_carries_the_first_audio_page),
            ("the stream starts at a later granule position", starting_later),
            ("both", lambda pages: header_page_carries_the_first_audio_page(starting_later(pages))),
        ]
        for number, (what, reframe) in enumerate(cases):
            with self.subTest(what):
                ogg, ours, theirs = (self.path("%d.%s" % (number, kind)) for kind in ("ogg", "ours", "theirs"))
                with open(ogg, "wb") as f:
                    f.write(ogg_pages.write_pages(reframe(self.made)))
                channels = subprocess.run([PROBE, "decode", ogg, ours], check=True, capture_output=True, text=True,
                                          timeout=60).stdout
                self.assertEqual(channels, "1\n")
                subprocess.run(["oggdec", "-Q", "-R", "-b", "16", "-e", "0", "-s", "1", "-o", theirs, ogg],
                               check=True, timeout=60)
                decoded, reference = samples_of(ours), samples_of(theirs)
                self.assertGreater(len(reference), RATE)
                self.assertEqual(len(decoded), len(reference))
                self.assertLessEqual(max(abs(a - b) for a, b in zip(decoded, reference)), 1)


if __name__ == "__main__":
    unittest.main()
