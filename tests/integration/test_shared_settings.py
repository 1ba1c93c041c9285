"""The per-user settings file as copies of the game share it: what one copy changes survives
another copy's end, a value too large for the file is refused to the script that sets it, and a
file that is a link stays one."""
import os
import subprocess
import time
import unittest

from harness import GameFolder, HostTestCase

WAIT_FOR = (
    "import time\n"
    "def wait_for(path):\n"
    "    for _ in range(3000):\n"
    "        try:\n"
    "            open(path).close()\n"
    "            return\n"
    "        except OSError:\n"
    "            time.sleep(0.01)\n"
    "    raise RuntimeError(path + ' never appeared')\n"
)


class SharedSettings(HostTestCase):
    def copy_b(self):
        """A second game folder with its own runtime folder (so both copies run) and the same settings."""
        other = GameFolder(os.path.join(self._tmp.name, "b"))
        other.config = self.folder.config
        return other

    def test_two_copies_keep_each_others_changes(self):
        a, b = self.folder, self.copy_b()
        root = self._tmp.name
        b_started, a_done = os.path.join(root, "b-started"), os.path.join(root, "a-done")
        # Copy B reads the settings first and ends last, writing back all it read at its start.
        b.product({"Main.py": WAIT_FOR + (
            "import App\n"
            "App.RCfgIntSet('FromB', 2)\n"
            "open(%r, 'w').close()\n"
            "wait_for(%r)\n"
            "App.RCfgIntSet('LaterFromB', 3)\n" % (b_started, a_done))})
        a.product({"Main.py": WAIT_FOR + (
            "import App\n"
            "wait_for(%r)\n"
            "App.RCfgIntSet('FromA', 1)\n"
            "App.CfgCfgFScreenSet(0)\n" % b_started)})
        # A player who has played before: both copies read the same stored settings.
        a.write_reg({"Gfx": (3, bytes([32, 7])), "Snd": (3, bytes([128, 128, 0]))})
        copy_b = b.start()
        result_a = a.run()
        open(a_done, "w").close()
        out_b, err_b = copy_b.communicate(timeout=60)
        self.assertEqual((result_a.returncode, result_a.stderr), (0, ""))
        self.assertEqual((copy_b.returncode, err_b), (0, ""))
        values = a.reg_values()
        self.assertEqual(values["FromA"], (4, b"\x01\0\0\0"))
        self.assertEqual(values["FromB"], (4, b"\x02\0\0\0"))
        self.assertEqual(values["LaterFromB"], (4, b"\x03\0\0\0"))
        self.assertEqual(values["Gfx"][1][1] & 1, 0, "copy A's windowed setting was lost")

    def test_a_value_too_large_for_the_file_is_refused_and_the_settings_survive(self):
        self.folder.product({"Main.py": (
            "import App\n"
            "App.RCfgIntSet('Kept', 5)\n"
            "try:\n"
            "    App.RCfgStrSet('Huge', 'x' * 6000000)\n"
            "except ValueError as e:\n"
            "    print(e)\n"
            "print(App.RCfgStrGet('Huge'), App.RCfgIntGet('Kept'))\n")})
        result = self.folder.run()
        self.assertEqual(result.stderr, "")
        self.assertEqual(result.stdout, "RCfgStrSet: a value of 6000000 bytes does not fit in the settings file\n"
                                        "None 5\n")
        self.assertLess(os.path.getsize(self.folder.reg_file), 1 << 20)
        second = self.folder.run()
        self.assertEqual(second.returncode, 0)
        self.assertFalse(os.path.exists(self.folder.reg_file + ".bad"))
        self.assertEqual(self.folder.reg_values()["Kept"], (4, b"\x05\0\0\0"))

    def test_a_settings_file_that_is_a_link_stays_one(self):
        self.folder.product({"Main.py": "import App\nApp.RCfgIntSet('Linked', 9)\n"})
        kept = os.path.join(self._tmp.name, "dotfiles", "Brightmine.reg")
        os.makedirs(os.path.dirname(kept))
        os.makedirs(os.path.dirname(self.folder.reg_file))
        os.symlink(kept, self.folder.reg_file)
        result = self.folder.run()
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        self.assertEqual(os.readlink(self.folder.reg_file), kept)
        self.assertEqual(self.folder.reg_values()["Linked"], (4, b"\x09\0\0\0"))
        self.assertEqual(sorted(os.listdir(os.path.dirname(kept))), ["Brightmine.reg"])


if __name__ == "__main__":
    unittest.main()
