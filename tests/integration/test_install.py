"""`cmake --install` to a prefix of one's own, as a player or game maker without a package does it:
the command found on a normal PATH, the desktop entry accepted by GIO as menus read it, what is
installed stripped, and every page the installed guides link installed beside them."""
import os
import re
import shutil
import subprocess
import tempfile
import unittest

from harness import BIN_DIR, installed_game_env, run_until_frames

BUILD_DIR = os.path.dirname(os.path.abspath(BIN_DIR))
SYSTEM_PATH = "/usr/local/bin:/usr/bin:/bin"
GIO_ENTRY = """
import sys
import gi
gi.require_version("Gio", "2.0")
from gi.repository import Gio
entry = Gio.DesktopAppInfo.new_from_filename(sys.argv[1])
print(entry.get_commandline(), entry.list_actions())
"""


def has_gio():
    return subprocess.run(["/usr/bin/python3", "-c", "import gi; gi.require_version('Gio', '2.0')"],
                          capture_output=True).returncode == 0


def elf_files(folder):
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if os.path.isfile(path) and not os.path.islink(path):
            with open(path, "rb") as f:
                if f.read(4) == b"\x7fELF":
                    yield path


class UserPrefixInstall(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls._tmp = tempfile.TemporaryDirectory(prefix="bm-install-")
        cls.prefix = os.path.join(cls._tmp.name, "home", ".local")
        cls.installed = subprocess.run(["cmake", "--install", BUILD_DIR, "--prefix", cls.prefix],
                                       capture_output=True, text=True, timeout=300)

    @classmethod
    def tearDownClass(cls):
        cls._tmp.cleanup()

    def setUp(self):
        self.assertEqual(self.installed.returncode, 0, self.installed.stdout + self.installed.stderr)

    def test_the_command_runs_from_a_normal_path(self):
        self.assertFalse(os.path.exists(os.path.join(self.prefix, "games")))
        scratch = tempfile.mkdtemp(dir=self._tmp.name)
        frames = os.path.join(scratch, "frames")
        os.makedirs(frames)
        env = installed_game_env(scratch, frames, PATH=os.path.join(self.prefix, "bin") + ":" + SYSTEM_PATH)
        self.assertEqual(shutil.which("brightmine", path=env["PATH"]), os.path.join(self.prefix, "bin", "brightmine"))
        running, err = run_until_frames(["brightmine"], scratch, env, frames)
        self.assertTrue(running, "the installed game ended: " + err)
        self.assertGreaterEqual(len(os.listdir(frames)), 3, err)
        for tool in ("stgtool", "strtool", "fonttool", "seqtool", "pagetool"):
            self.assertEqual(subprocess.run([tool, "--help"], env=env, capture_output=True).returncode, 0, tool)

    @unittest.skipUnless(has_gio(), "needs Debian's python3-gi")
    def test_gio_takes_the_desktop_entry(self):
        entry = os.path.join(self.prefix, "share", "applications", "brightmine.desktop")
        # A menu's PATH need not hold the prefix's bin/: the entry names its command in full.
        read = subprocess.run(["/usr/bin/python3", "-c", GIO_ENTRY, entry], capture_output=True, text=True,
                              env={"PATH": SYSTEM_PATH}, timeout=60)
        self.assertEqual(read.returncode, 0, read.stderr)
        self.assertEqual(read.stdout, "%s ['Settings']\n" % os.path.join(self.prefix, "bin", "brightmine"))
        if shutil.which("desktop-file-validate"):
            checked = subprocess.run(["desktop-file-validate", entry], capture_output=True, text=True)
            self.assertEqual((checked.returncode, checked.stdout), (0, ""))

    def test_what_is_installed_is_stripped(self):
        files = list(elf_files(os.path.join(self.prefix, "lib", "games", "brightmine"))) + \
            list(elf_files(os.path.join(self.prefix, "bin")))
        self.assertEqual(len(files), 9)  # the game, its three libraries, five tools
        for path in files:
            sections = subprocess.run(["readelf", "-S", "-W", path], capture_output=True, text=True, check=True).stdout
            with self.subTest(path=os.path.basename(path)):
                self.assertNotIn(".symtab", sections)
                self.assertNotIn(".debug_info", sections)
        self.assertLess(os.path.getsize(os.path.join(self.prefix, "lib", "games", "brightmine", "brightmine")),
                        4 << 20)

    def test_every_page_the_installed_docs_link_is_installed(self):
        docs = os.path.join(self.prefix, "share", "doc", "brightmine")
        for folder, _, names in os.walk(docs):
            for name in names:
                if not name.endswith(".md"):
                    continue
                page = os.path.join(folder, name)
                with open(page, encoding="utf-8") as f:
                    links = re.findall(r"\]\(([^)#\s]+)", f.read())
                for link in links:
                    if re.match(r"\w+:", link):
                        continue
                    with self.subTest(page=os.path.relpath(page, docs), link=link):
                        self.assertTrue(os.path.exists(os.path.join(folder, link)))


class SystemPrefixInstall(unittest.TestCase):
    def test_a_usr_install_keeps_the_launcher_in_games(self):
        with tempfile.TemporaryDirectory(prefix="bm-install-") as root:
            done = subprocess.run(["cmake", "--install", BUILD_DIR, "--prefix", "/usr"], capture_output=True,
                                  text=True, timeout=300, env=dict(os.environ, DESTDIR=root))
            self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
            self.assertEqual(os.readlink(os.path.join(root, "usr", "games", "brightmine")),
                             "../lib/games/brightmine/brightmine")
            self.assertFalse(os.path.lexists(os.path.join(root, "usr", "bin", "brightmine")))
            with open(os.path.join(root, "usr", "share", "applications", "brightmine.desktop")) as f:
                entry = f.read()
            self.assertIn("\nExec=/usr/games/brightmine\n", entry)
            self.assertIn("\nExec=/usr/games/brightmine /c\n", entry)


if __name__ == "__main__":
    unittest.main()
