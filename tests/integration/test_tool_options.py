"""What every tool answers before its commands (--help, --version, an unknown option, nothing at
all), and that each tool's usage names the same command forms as its manual page."""
import os
import re
import shutil
import subprocess
import unittest

from harness import BIN_DIR

ROOT = os.path.join(os.path.dirname(__file__), "../..")
TOOLS = ("stgtool", "strtool", "fonttool", "seqtool", "pagetool")


def project_version():
    with open(os.path.join(ROOT, "CMakeLists.txt")) as f:
        return re.search(r"project\(Brightmine VERSION (\S+)", f.read()).group(1)


def tool(name, *args):
    return subprocess.run([os.path.join(BIN_DIR, name), *args], capture_output=True, text=True, timeout=60)


def usage_forms(name, usage):
    """The command forms a usage text lists: its lines that start with the tool's name."""
    forms = []
    for line in usage.splitlines():
        line = line.strip()
        if line.startswith(name + " "):
            forms.append(re.split(r"\s{2,}", line)[0])
    return forms


def manual_synopsis(name):
    page = os.path.join(ROOT, "packaging/man", name + ".1")
    text = subprocess.run(["man", "-l", page], capture_output=True, text=True, check=True, timeout=60,
                          env=dict(os.environ, LC_ALL="C", MANWIDTH="200", MAN_KEEP_FORMATTING="")).stdout
    text = re.sub(r".\x08", "", text)
    synopsis = text.split("SYNOPSIS", 1)[1].split("DESCRIPTION", 1)[0]
    return [" ".join(line.split()) for line in synopsis.splitlines() if line.strip()]


class ToolOptions(unittest.TestCase):
    def test_help_version_and_refusals(self):
        version = project_version()
        for name in TOOLS:
            with self.subTest(tool=name):
                helped = tool(name, "--help")
                self.assertEqual((helped.returncode, helped.stderr), (0, ""))
                self.assertIn(name + " --help | --version", helped.stdout)
                self.assertEqual(tool(name, "--version").stdout, "%s (Bright Mine) %s\n" % (name, version))
                for args in (["--frobnicate"], ["-x"]):
                    refused = tool(name, *args)
                    self.assertNotEqual(refused.returncode, 0)
                    self.assertEqual(refused.stdout, "")
                    self.assertTrue(refused.stderr.startswith("%s: unknown option %s\n" % (name, args[0])))
                    self.assertIn(helped.stdout, refused.stderr)
                bare = tool(name)
                self.assertNotEqual(bare.returncode, 0)
                self.assertEqual(bare.stderr, helped.stdout)

    @unittest.skipUnless(shutil.which("man"), "needs man")
    def test_usage_and_manual_name_the_same_forms(self):
        for name in TOOLS:
            with self.subTest(tool=name):
                forms = usage_forms(name, tool(name, "--help").stdout)
                self.assertTrue(forms)
                self.assertEqual(sorted(forms), sorted(manual_synopsis(name)))


if __name__ == "__main__":
    unittest.main()
