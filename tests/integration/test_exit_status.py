"""What the executable's exit status says about how it ended, and its command-line options."""
import os
import subprocess
import unittest

from harness import NO_PLATFORM_LIBRARY, NOTHING_TO_RUN, SCRIPT_FAILED, USAGE, GameFolder, HostTestCase

RESTART_AFTER_RAISING = (
    "import App, posix\n"
    "marker = posix.environ[b'XDG_RUNTIME_DIR'] + b'/second'\n"
    "try:\n"
    "    open(marker).close()\n"
    "    print('second run')\n"
    "except OSError:\n"
    "    open(marker, 'w').close()\n"
    "    App.Restart(App.RstNone)\n"
    "    raise RuntimeError('first run fails')\n"
)


class ExitStatus(HostTestCase):
    def game(self, name, files=None, table=True):
        game = GameFolder(os.path.join(self.folder.root, name))
        if files is not None:
            if table:
                game.product(files)
            else:
                game.archive("Brightmine.stg", files)
        return game

    def test_each_end_has_its_status(self):
        # (what, how the game folder is made, extra environment, status, a line standard error ends with)
        def without_platform_library(game):
            os.remove(os.path.join(game.game, "SdlPlatform.so"))

        def folder_with_a_syntax_error(game):
            folder = os.path.join(game.game, "Brightmine")
            os.makedirs(folder)
            with open(os.path.join(folder, "Main.py"), "w") as f:
                f.write("x = (1,\n")
            with open(os.path.join(folder, "strings.bin"), "wb") as f:
                f.write(game.strings_bin())

        def game_dir_is_a_file(game):
            path = os.path.join(game.root, "not-a-folder")
            open(path, "w").close()
            return {"BRIGHTMINE_GAME_DIR": path}

        cases = [
            ("the game returned", {"Main.py": "print('done')\n"}, True, None, 0, None),
            ("the scripts raised", {"Main.py": "raise ValueError('broken')\n"}, True, None, SCRIPT_FAILED,
             "ValueError: broken"),
            ("a syntax error in Main", None, True, folder_with_a_syntax_error, SCRIPT_FAILED,
             "SyntaxError: '(' was never closed"),
            ("no Main", {"Other.py": ""}, True, None, SCRIPT_FAILED, 'module "Main" not found'),
            ("a failed run followed by a good one", {"Main.py": RESTART_AFTER_RAISING}, True, None, SCRIPT_FAILED,
             "RuntimeError: first run fails"),
            ("no Brightmine.stg", None, True, None, NOTHING_TO_RUN, "nothing to run"),
            ("no strings.bin", {"Main.py": "print('never')\n"}, False, None, NOTHING_TO_RUN, "nothing to run"),
            ("BRIGHTMINE_GAME_DIR is no folder", {"Main.py": "print('never')\n"}, True, game_dir_is_a_file,
             NOTHING_TO_RUN, "is no readable folder: nothing to run"),
            ("no SdlPlatform.so", {"Main.py": "print('never')\n"}, True, without_platform_library,
             NO_PLATFORM_LIBRARY, None),
        ]
        for number, (what, files, table, prepare, status, last_line) in enumerate(cases):
            with self.subTest(what):
                game = self.game("case%d" % number, files, table)
                env = game.env()
                extra = prepare(game) if prepare else None
                env.update(extra or {})
                result = subprocess.run([os.path.join(game.game, "brightmine")], env=env, capture_output=True,
                                        text=True, encoding="latin-1", timeout=60)
                self.assertEqual(result.returncode, status, result.stderr)
                self.assertNotIn("never", result.stdout)
                if last_line:
                    self.assertTrue(result.stderr.rstrip().endswith(last_line), result.stderr)
                if what == "a failed run followed by a good one":
                    self.assertEqual(result.stdout, "second run\n")
                if what == "no SdlPlatform.so":
                    self.assertIn("cannot load", result.stderr)

    def test_ends_that_are_not_failures_keep_zero(self):
        self.folder.product({"Main.py": "print('ran')\n"})
        env = {k: v for k, v in self.folder.env().items() if k != "SDL_VIDEODRIVER"}
        for what, args in (("no display", []), ("the settings dialog alone, without a display", ["/c"])):
            with self.subTest(what):
                result = subprocess.run([os.path.join(self.folder.game, "brightmine"), *args], env=env,
                                        capture_output=True, text=True, encoding="latin-1", timeout=60)
                self.assertEqual((result.returncode, result.stdout), (0, ""), result.stderr)
                self.assertNotEqual(result.stderr, "")


class Options(HostTestCase):
    def setUp(self):
        super().setUp()
        self.folder.product({"Main.py": "print('the game ran')\n"})

    def test_help_and_version_answer_without_starting_the_game(self):
        helped = self.folder.run("--help")
        self.assertEqual((helped.returncode, helped.stderr), (0, ""))
        self.assertTrue(helped.stdout.startswith("Usage: brightmine [/c]\n"), helped.stdout)
        for needed in ("BRIGHTMINE_GAME_DIR", "BRIGHTMINE_ERROR_SCREEN", "BRIGHTMINE_FRAME_DUMP",
                       "BRIGHTMINE_FRAME_DUMP_FRAMES", "BRIGHTMINE_RECORD", "BRIGHTMINE_REPLAY",
                       "BRIGHTMINE_REPLAY_SOUND", "BRIGHTMINE_REPLAY_SPEED", "SDL_VIDEODRIVER", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                       "Kestrelworks/Brightmine.reg", "Tallowgate/Brightmine", "game.ini", "Exit status"):
            self.assertIn(needed, helped.stdout)
        version = self.folder.run("--version")
        self.assertEqual((version.returncode, version.stdout, version.stderr), (0, "brightmine (Bright Mine) 1.0.0\n", ""))
        # Neither ran the game nor wrote its settings.
        self.assertFalse(os.path.exists(self.folder.reg_file))

    def test_an_unknown_long_option_is_refused_with_the_usage(self):
        for option in ("--nosuch", "--config", "--help=now"):
            with self.subTest(option):
                result = self.folder.run(option)
                self.assertEqual((result.returncode, result.stdout), (USAGE, ""))
                self.assertTrue(result.stderr.startswith("brightmine: unknown option %s\nUsage: brightmine" % option),
                                result.stderr)
        self.assertFalse(os.path.exists(self.folder.reg_file))

    def test_the_game_s_own_command_line_is_judged_as_before(self):
        # "--" ends the options; what follows the game's switches is never looked at.
        self.assertRan(self.folder.run("--"), "the game ran\n")
        self.assertRan(self.folder.run("x", "--help"), "the game ran\n")
        self.assertRan(self.folder.run("-h"), "the game ran\n")
        dialog = self.folder.run("/c", "--nosuch")
        self.assertEqual((dialog.returncode, dialog.stdout), (0, ""))
        self.assertNotIn("Usage", dialog.stderr)


if __name__ == "__main__":
    unittest.main()
