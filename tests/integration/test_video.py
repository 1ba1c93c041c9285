"""The video device in the real executable: frames presented headless and captured as PNG files."""
import os
import struct
import subprocess
import unittest
import zlib

from harness import HostTestCase

THREE_FRAMES = (
    "import App\n"
    "frames = []\n"
    "def cycle(ms):\n"
    "    frames.append(ms)\n"
    "    if len(frames) == 3: App.Break()\n"
    "App.Run(cycle, lambda: None)\n"
    "print(len(frames))\n"
)


def png_header(path):
    """(width, height, bit depth, colour type) of a PNG file, checking its signature and CRC."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG: %s" % path)
    length, kind = struct.unpack(">I4s", data[8:16])
    body = data[16:16 + length]
    (crc,) = struct.unpack(">I", data[16 + length:20 + length])
    if kind != b"IHDR" or zlib.crc32(kind + body) != crc:
        raise ValueError("bad header: %s" % path)
    return struct.unpack(">IIBB", body[:10])


class FrameDump(HostTestCase):
    def run_with_dump(self, folder):
        f = self.folder
        f.product({"Main.py": THREE_FRAMES})
        env = f.env()
        env["BRIGHTMINE_FRAME_DUMP"] = folder
        return subprocess.run([os.path.join(f.game, "brightmine")], env=env, capture_output=True, text=True,
                              encoding="latin-1", timeout=60)

    def test_every_presented_frame_is_written(self):
        folder = os.path.join(self.folder.root, "frames")
        os.makedirs(folder)
        self.assertRan(self.run_with_dump(folder), "3\n")
        names = sorted(os.listdir(folder))
        # Three frames ran their cycle; the frame in which Break was asked still rendered.
        self.assertEqual(names, ["000000.png", "000001.png", "000002.png"])
        for name in names:
            self.assertEqual(png_header(os.path.join(folder, name)), (800, 600, 8, 2))

    def test_every_depth_and_windowed_capture_alike(self):
        # The graphics settings: depth, then the flags (bit 0 full screen).
        for depth, flags in ((16, 1), (24, 1), (32, 1), (16, 0)):
            with self.subTest(depth=depth, flags=flags):
                self.tearDown()
                self.setUp()
                self.folder.write_reg({"Gfx": (3, bytes([depth, flags]))})
                folder = os.path.join(self.folder.root, "frames")
                os.makedirs(folder)
                self.assertRan(self.run_with_dump(folder), "3\n")
                names = sorted(os.listdir(folder))
                self.assertEqual(len(names), 3)
                self.assertEqual(png_header(os.path.join(folder, names[-1])), (800, 600, 8, 2))

    def test_without_the_variable_nothing_is_written(self):
        f = self.folder
        f.product({"Main.py": THREE_FRAMES})
        self.assertRan(f.run(), "3\n")
        self.assertEqual([n for n in os.listdir(f.game) if n.endswith(".png")], [])


if __name__ == "__main__":
    unittest.main()
