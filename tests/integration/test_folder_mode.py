"""A folder standing in for the product archive, and what script errors print, seen through the
real executable. Every run starts in a working folder holding decoy sources of the same names:
no traceback may show their lines."""
import os
import subprocess
import unittest

from harness import SCRIPT_FAILED, GameFolder, HostTestCase

HELPER = "# the helper\ndef boom():\n    x = 1\n    return x / 0\n"
MAIN = "import Helper\nprint('main ran')\nHelper.boom()\n"
DECOYS = {"Main.py": "decoy one\ndecoy two\ndecoy three\n", "Lib/Helper.py": "decoy\n" * 5,
          "Lib/Bad.py": "decoy\n" * 5, "Lib/Tool.py": "decoy\n" * 5, "Tool.py": "decoy\n" * 5}


def write_tree(root, files):
    for path, content in files.items():
        target = os.path.join(root, *path.split("/"))
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "w" if isinstance(content, str) else "wb") as f:
            f.write(content)


class FolderMode(HostTestCase):
    def setUp(self):
        super().setUp()
        self.cwd = os.path.join(self.folder.root, "cwd")
        write_tree(self.cwd, DECOYS)
        self.named = os.path.join(self.folder.root, "work")

    def run_host(self, game=None, **env):
        game = game or self.folder
        full_env = game.env()
        full_env.update(env)
        return subprocess.run([os.path.join(game.game, "brightmine")], cwd=self.cwd, env=full_env,
                              capture_output=True, text=True, encoding="latin-1", timeout=60)

    def tree(self, root, files):
        write_tree(root, dict(files, **{"strings.bin": self.folder.strings_bin()}))

    def test_a_traceback_from_a_folder_shows_the_source_lines(self):
        self.tree(self.named, {"Main.py": MAIN, "Lib/Helper.py": HELPER})
        result = self.run_host(BRIGHTMINE_GAME_DIR=self.named)
        self.assertEqual((result.returncode, result.stdout), (SCRIPT_FAILED, "main ran\n"))
        self.assertEqual(result.stderr, (
            "brightmine: the folder %s stands in for Brightmine.stg\n"
            "Traceback (most recent call last):\n"
            '  File "<string>", line 1, in <module>\n'
            '  File "Main.py", line 3, in <module>\n'
            "    Helper.boom()\n"
            '  File "Lib/Helper.py", line 4, in boom\n'
            "    return x / 0\n"
            "           ~~^~~\n"
            "ZeroDivisionError: division by zero\n") % self.named)

    def test_a_syntax_error_in_a_folder_names_its_file_and_line(self):
        self.tree(os.path.join(self.folder.game, "Brightmine"),
                  {"Main.py": "print('main ran')\nimport Bad\n", "Lib/Bad.py": "x = 1\ny = (x,\n"})
        result = self.run_host()
        self.assertEqual((result.returncode, result.stdout), (SCRIPT_FAILED, "main ran\n"))
        self.assertTrue(result.stderr.endswith(
            '  File "Lib/Bad.py", line 2\n'
            "    y = (x,\n"
            "        ^\n"
            "SyntaxError: '(' was never closed\n"), result.stderr)

    def test_an_archive_traceback_names_the_modules_archive_files(self):
        f = self.folder
        # Compiled under another name ("M.py"), stored as Lib/Tool.pyo.
        f.product({"Main.py": "import Tool\nTool.boom()\n",
                   "Lib/Tool.pyo": f.compiled("# the tool\ndef boom():\n    return 1 / 0\n")})
        result = self.run_host()
        self.assertEqual(result.stderr, (
            "Traceback (most recent call last):\n"
            '  File "<string>", line 1, in <module>\n'
            '  File "Main.py", line 2, in <module>\n'
            '  File "Lib/Tool.py", line 3, in boom\n'
            "ZeroDivisionError: division by zero\n"))

    def test_which_file_runs(self):
        compiled_main = self.folder.compiled("print('compiled Main')\n")
        cases = [
            # (what, product archive, folder beside, named folder, output)
            ("an archive beats a folder beside it", True, {"Main.py": "print('folder beside')\n"}, None,
             "archive\n"),
            ("the named folder beats the archive", True, None, {"Main.py": "print('named folder')\n"},
             "named folder\n"),
            ("a source beats a compiled module beside it", False,
             {"Main.pyo": compiled_main, "Main.py": "print('source Main')\n"}, None, "source Main\n"),
        ]
        for number, (what, archive, beside, named, output) in enumerate(cases):
            with self.subTest(what):
                game = GameFolder(os.path.join(self.folder.root, "case%d" % number))
                if archive:
                    game.product({"Main.py": "print('archive')\n"})
                if beside is not None:
                    self.tree(os.path.join(game.game, "Brightmine"), beside)
                env = {}
                if named is not None:
                    env["BRIGHTMINE_GAME_DIR"] = os.path.join(game.root, "work")
                    self.tree(env["BRIGHTMINE_GAME_DIR"], named)
                result = self.run_host(game, **env)
                self.assertEqual((result.returncode, result.stdout), (0, output), result.stderr)
                self.assertNotIn("Traceback", result.stderr)

    def test_a_game_imports_the_same_from_a_folder_as_packed(self):
        # Names the interpreter's own library has loaded for itself (to compile a source, print a
        # traceback or start up) are no more importable than any other module the game lacks.
        cases = [("os", False), ("re", False), ("collections", False), ("linecache", False), ("string", False),
                 ("math", True), ("struct", True), ("time", True), ("io", True), ("App", True),
                 ("Helper", True)]
        main = ("import Helper\n"
                "for name in %r:\n"
                "    try:\n"
                "        print(name, __import__(name).__name__ == name)\n"
                "    except ImportError as e:\n"
                "        print(name, e)\n") % [name for name, _ in cases]
        files = {"Main.py": main, "Lib/Helper.py": "import math\n"}
        expected = "".join("%s %s\n" % (name, True if found else 'CustomImport: module "%s" not found' % name)
                           for name, found in cases)
        self.tree(self.named, files)
        from_folder = self.run_host(BRIGHTMINE_GAME_DIR=self.named)
        packed = GameFolder(os.path.join(self.folder.root, "packed"))
        packed.product(files)
        shipped = self.run_host(packed)
        for what, result in [("from a folder", from_folder), ("packed", shipped)]:
            with self.subTest(what):
                self.assertEqual((result.returncode, result.stdout), (0, expected), result.stderr)
                self.assertNotIn("Traceback", result.stderr)

if __name__ == "__main__":
    unittest.main()
