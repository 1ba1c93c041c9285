"""The interpreter's standard streams: the user's locale encoding, never an encoding error."""
import os
import subprocess
import unittest

from harness import HostTestCase

SCRIPT = ("import sys\n"
          "print('Gr\\xfc\\xdfe \\u20ac')\n"
          "print('\\xe4\\xf6', file=sys.stderr)\n"
          "print(sys.stdout.encoding, sys.stdout.errors, sys.stderr.encoding, sys.stderr.errors)\n")


class ConsoleStreams(HostTestCase):
    def run_in_locale(self, **locale_env):
        env = {k: v for k, v in self.folder.env().items() if not (k.startswith("LC_") or k in ("LANG", "LANGUAGE"))}
        env.update(locale_env)
        return subprocess.run([os.path.join(self.folder.game, "brightmine")], env=env, capture_output=True, timeout=60)

    def test_latin1_text_prints_in_utf8_in_the_c_locales_and_a_utf8_locale(self):
        self.folder.product({"Main.py": SCRIPT})
        for locale_env in ({}, {"LANG": "C"}, {"LC_ALL": "POSIX"}, {"LANG": "C.UTF-8"}, {"LC_ALL": "C.utf8"},
                           {"LANG": "xx_NOWHERE.UTF-8"}):
            with self.subTest(locale_env=locale_env):
                result = self.run_in_locale(**locale_env)
                self.assertEqual(result.returncode, 0, result.stderr)
                lines = result.stdout.decode("utf-8").splitlines()
                self.assertEqual(lines[0], "Gr\xfc\xdfe \u20ac")
                encoding, errors, err_encoding, err_errors = lines[1].split()
                self.assertEqual((encoding.replace("_", "-").lower(), errors), ("utf-8", "backslashreplace"))
                self.assertEqual((err_encoding.replace("_", "-").lower(), err_errors), ("utf-8", "backslashreplace"))
                self.assertEqual(result.stderr.decode("utf-8"), "\xe4\xf6\n")


if __name__ == "__main__":
    unittest.main()
