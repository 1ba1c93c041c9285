"""Process entry and run cycle of the real executable."""
import getpass
import os
import time
import unittest

from harness import NOTHING_TO_RUN, SCRIPT_FAILED, HostTestCase

DEFAULT_VALUES = {
    "Game": (3, bytes([0, 0, 0, 0, 37, 39, 38, 40, 32, 0, 1, 2, 3, 4, 0])),
    "Snd": (3, bytes([128, 128, 0])),
    "Gfx": (3, bytes([32, 7])),
}
NO_STRINGS_LINE = "brightmine: no strings.bin with English texts in the archives: nothing to run\n"


class StartAndEnd(HostTestCase):
    def test_first_run_writes_the_four_default_values(self):
        f = self.folder
        f.product({"Main.py": "print('ran')\n"})
        self.assertRan(f.run(), "ran\n")
        values = f.reg_values()
        self.assertEqual({k: values[k] for k in DEFAULT_VALUES}, DEFAULT_VALUES)
        self.assertEqual(values["Score"][0], 3)
        self.assertEqual(len(values["Score"][1]), 76)

    def no_archive_line(self):
        return "brightmine: no readable Brightmine.stg (nor a folder Brightmine) in %s/: nothing to run\n" % os.path.realpath(self.folder.game)

    def test_missing_product_archive_ends_with_one_line_but_saves(self):
        f = self.folder
        f.archive("Distr.stg", {"Main.py": "print('must not run')\n"})
        self.assertEnded(f.run(), NOTHING_TO_RUN, "", self.no_archive_line())
        self.assertEqual(set(f.reg_values()), {"Game", "Snd", "Gfx", "Score"})

    def test_missing_strings_ends_with_one_line_but_saves(self):
        f = self.folder
        f.archive("Brightmine.stg", {"Main.py": "print('must not run')\n"})
        self.assertEnded(f.run(), NOTHING_TO_RUN, "", NO_STRINGS_LINE)
        self.assertEqual(set(f.reg_values()), {"Game", "Snd", "Gfx", "Score"})

    def test_strings_without_english_end_with_one_line(self):
        f = self.folder
        f.product({"Main.py": "print('must not run')\n"}, table="key\tdeu\nHello\tHallo\n")
        self.assertEnded(f.run(), NOTHING_TO_RUN, "", NO_STRINGS_LINE)
        self.assertTrue(os.path.exists(f.reg_file))

    def test_invalid_product_archive_ends_with_one_line(self):
        f = self.folder
        with open(os.path.join(f.game, "Brightmine.stg"), "wb") as out:
            out.write(b"stg2\x01\x00\x00\x00\x00\x00\x00\x00")  # 12 bytes: too short
        self.assertEnded(f.run(), NOTHING_TO_RUN, "", self.no_archive_line())

    def test_uncaught_exception_is_printed_and_the_process_fails(self):
        f = self.folder
        f.product({"Main.py": "print('before')\nraise RuntimeError('boom')\n"})
        result = f.run()
        self.assertEqual((result.returncode, result.stdout), (SCRIPT_FAILED, "before\n"))
        self.assertIn("Traceback", result.stderr)
        self.assertTrue(result.stderr.rstrip().endswith("RuntimeError: boom"))
        self.assertTrue(os.path.exists(f.reg_file))

    def test_missing_main_prints_the_import_error(self):
        f = self.folder
        f.product({"Other.py": ""})
        result = f.run()
        self.assertEqual((result.returncode, result.stdout), (SCRIPT_FAILED, ""))
        self.assertIn('ImportError: CustomImport: module "Main" not found', result.stderr)

    def test_system_exit_ends_the_process_without_saving(self):
        f = self.folder
        f.product({"Main.py": "import sys\nprint('leaving')\nsys.exit(3)\n"})
        result = f.run()
        self.assertEqual((result.returncode, result.stdout, result.stderr), (3, "leaving\n", ""))
        self.assertFalse(os.path.exists(f.reg_file))

    def test_interpreter_ignores_its_environment(self):
        f = self.folder
        f.product({"Main.py": "import sys\nprint(sys.flags.optimize, sys.argv if hasattr(sys, 'argv') else None)\n"})
        env_before = os.environ.get("PYTHONOPTIMIZE")
        os.environ["PYTHONOPTIMIZE"] = "0"
        try:
            result = f.run()
        finally:
            if env_before is None:
                del os.environ["PYTHONOPTIMIZE"]
        self.assertEqual(result.returncode, 0)
        self.assertEqual(result.stdout.split()[0], "2")


class CommandLine(HostTestCase):
    def test_configuration_switch_skips_the_game(self):
        f = self.folder
        f.product({"Main.py": "print('game ran')\n"})
        # Without a display the dialog only says so; the game does not run either way.
        no_display = "brightmine: no display to show the settings dialog on; settings left unchanged\n"
        cases = [(["/c"], "", no_display), (["-C"], "", no_display), (["\\c"], "", no_display),
                 (["/config"], "", no_display), (["-c", "extra"], "", no_display),
                 (["c"], "game ran\n", ""), ([" /c"], "game ran\n", ""), (["/"], "game ran\n", ""),
                 ([], "game ran\n", ""), (["/x"], "game ran\n", "")]
        for args, expected, said in cases:
            with self.subTest(args=args):
                self.assertRan(f.run(*args), expected, said)
        self.assertTrue(os.path.exists(f.reg_file))


class SingleInstance(HostTestCase):
    def test_second_copy_asks_the_first_and_ends(self):
        f = self.folder
        release = os.path.join(f.root, "release")
        started = os.path.join(f.root, "started")
        f.product({"Main.py": (
            "import time\n"
            "open(%r, 'w').close()\n"
            "deadline = time.time() + 30\n"
            "while time.time() < deadline:\n"
            "    try:\n"
            "        open(%r).close()\n"
            "        break\n"
            "    except OSError:\n"
            "        time.sleep(0.02)\n"
            "print('first copy done')\n" % (started, release))})
        first = f.start()
        try:
            deadline = time.time() + 30
            while not os.path.exists(started) and time.time() < deadline:
                time.sleep(0.02)
            self.assertTrue(os.path.exists(started))
            second = f.run()
            self.assertRan(second, "", "brightmine: another copy is already running (user %s): "
                                       "its window was asked to come to the front\n" % getpass.getuser())
            self.assertTrue(os.path.exists(f.reg_file))
        finally:
            open(release, "w").close()
            out, err = first.communicate(timeout=30)
        self.assertEqual((first.returncode, out, err), (0, "first copy done\n", ""))
        # The first copy gave its name up: a later copy runs.
        self.assertRan(f.run(), "first copy done\n")

    def test_stale_socket_of_a_dead_copy_is_replaced(self):
        import socket
        f = self.folder
        f.product({"Main.py": "print('ran')\n"})
        env = f.env()
        stale = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        stale.bind(os.path.join(env["XDG_RUNTIME_DIR"], "BrightmineWindowClass"))
        stale.close()  # the file stays, nobody listens
        self.assertRan(f.run(), "ran\n")


if __name__ == "__main__":
    unittest.main()
