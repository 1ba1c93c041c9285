"""The settings values in the per-user registry file, across real runs of the host."""
import os
import pwd
import struct
import unittest

from harness import HostTestCase

SHIFTS = (1, 4, 6, 12)
SCORE_MASK = 0x5D2C8E37
SCRAMBLE_KEY = 0xA3E1F46B
DEFAULT_ENTRIES = [(b"Empty", s) for s in (25, 20, 15, 10, 5)]


def checksum(data):
    state = 0
    for byte in data:
        state ^= byte
        spread = state
        for shift in SHIFTS:
            spread ^= (state << shift) & 0xFFFFFFFF
        state = spread
    return state


def scramble(data):
    key, out = SCRAMBLE_KEY, bytearray()
    for byte in data:
        out.append(byte ^ (key & 0xFF))
        key = ((key << 1) | (key >> 31)) & 0xFFFFFFFF
    return bytes(out)


def score_blob(entries, last_name, reserved=b"\0\0\0\0"):
    plain = b"".join(name.ljust(8, b"\0") + struct.pack("<I", (score & 0xFFFFFFFF) ^ SCORE_MASK)
                     for name, score in entries)
    plain += last_name.ljust(8, b"\0") + reserved
    stored = scramble(plain)
    return struct.pack("<I", checksum(stored)) + stored


def read_score(blob):
    stored = blob[4:]
    assert struct.unpack("<I", blob[:4])[0] == checksum(stored), "stored checksum does not match"
    plain = scramble(stored)
    entries = [(plain[i * 12:i * 12 + 8].rstrip(b"\0"),
                struct.unpack("<i", struct.pack("<I", struct.unpack("<I", plain[i * 12 + 8:i * 12 + 12])[0]
                                                ^ SCORE_MASK))[0]) for i in range(5)]
    return entries, plain[60:68].rstrip(b"\0"), plain[68:72]


def default_last_name():
    user = pwd.getpwuid(os.geteuid()).pw_name.encode()
    return user if len(user) <= 7 else b""


CUSTOM = [(b"Ada", 900), (b"Grace", 700), (b"Linus", -5), (b"Ken", 3), (b"Dennis", 1)]


class SettingsFile(HostTestCase):
    def setUp(self):
        super().setUp()
        self.folder.product({"Main.py": "pass\n"})

    def run_host(self):
        self.assertRan(self.folder.run(), "")
        return self.folder.reg_values()

    def test_default_score_table_and_user_name(self):
        entries, last_name, reserved = read_score(self.run_host()["Score"][1])
        self.assertEqual(entries, DEFAULT_ENTRIES)
        self.assertEqual(reserved, b"\0\0\0\0")
        self.assertEqual(last_name, default_last_name())

    def test_stored_table_with_an_eight_character_name_survives(self):
        blob = score_blob(CUSTOM, b"Ab12345x", reserved=b"\x01\x02\x03\x04")
        self.folder.write_reg({"Score": (3, blob)})
        values = self.run_host()
        self.assertEqual(values["Score"], (3, blob))
        self.assertEqual(read_score(values["Score"][1]), (CUSTOM, b"Ab12345x", b"\x01\x02\x03\x04"))

    def test_any_changed_byte_resets_the_entries_but_not_the_last_name(self):
        blob = score_blob(CUSTOM, b"Zed", reserved=b"\x09\x08\x07\x06")
        for position in (0, 3, 4, 40, 64, 75):
            with self.subTest(position=position):
                damaged = bytearray(blob)
                damaged[position] ^= 0x10
                self.folder.write_reg({"Score": (3, bytes(damaged))})
                entries, last_name, reserved = read_score(self.run_host()["Score"][1])
                self.assertEqual(entries, DEFAULT_ENTRIES)
                # The last name and reserved bytes are the in-memory ones, not the damaged value's.
                self.assertEqual(last_name, default_last_name())
                self.assertEqual(reserved, b"\0\0\0\0")

    def test_wrong_sized_or_typed_values_are_ignored(self):
        self.folder.write_reg({"Gfx": (3, bytes([16, 0, 0])), "Snd": (1, bytes([5, 5, 0])),
                               "Game": (3, bytes(range(15)))})
        values = self.run_host()
        self.assertEqual(values["Gfx"], (3, bytes([32, 7])))
        self.assertEqual(values["Snd"], (3, bytes([128, 128, 0])))
        self.assertEqual(values["Game"], (3, bytes(range(15))))

    def test_values_of_the_right_size_are_kept_unchecked(self):
        self.folder.write_reg({"Gfx": (3, bytes([99, 0xF0])), "Snd": (3, bytes([200, 0, 0]))})
        values = self.run_host()
        self.assertEqual(values["Gfx"], (3, bytes([99, 0xF0])))
        self.assertEqual(values["Snd"], (3, bytes([200, 0, 0])))

    def test_damaged_file_is_kept_aside_and_replaced(self):
        os.makedirs(os.path.dirname(self.folder.reg_file))
        with open(self.folder.reg_file, "w") as f:
            f.write("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\SOFTWARE]\n\"Gfx\"=hex:1\n")
        values = self.run_host()
        self.assertEqual(values["Gfx"], (3, bytes([32, 7])))
        with open(self.folder.reg_file + ".bad") as f:
            self.assertIn('"Gfx"=hex:1', f.read())

    def test_other_values_in_the_key_are_kept(self):
        self.folder.write_reg({"PlayerLevel": (4, struct.pack("<I", 42)), "Title": (1, b"Mine\xe9")})
        values = self.run_host()
        self.assertEqual(values["PlayerLevel"], (4, struct.pack("<I", 42)))
        self.assertEqual(values["Title"], (1, b"Mine\xe9"))


if __name__ == "__main__":
    unittest.main()
