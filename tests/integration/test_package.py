"""The .deb made by cpack, unpacked into a throw-away root as dpkg would install it: the tree a
player and a game maker get, the desktop entry and metadata valid, lintian clean but for the
findings the project accepts, and the installed game running through its launcher."""
import os
import re
import shutil
import subprocess
import tempfile
import unittest

from harness import BIN_DIR, installed_game_env, run_until_frames

BUILD_DIR = os.path.dirname(os.path.abspath(BIN_DIR))
ROOT = os.path.join(os.path.dirname(__file__), "../..")
ACCEPTED = os.path.join(ROOT, "packaging/lintian-accepted.txt")
INSTALLED = [
    "usr/lib/games/brightmine/brightmine",
    "usr/lib/games/brightmine/Brightmine.stg",
    "usr/lib/games/brightmine/SdlPlatform.so",
    "usr/lib/games/brightmine/OpenAlOutput.so",
    "usr/lib/games/brightmine/ConfigDialog.so",
    "usr/bin/stgtool", "usr/bin/strtool", "usr/bin/fonttool", "usr/bin/seqtool", "usr/bin/pagetool",
    "usr/share/applications/brightmine.desktop",
    "usr/share/metainfo/org.example.kestrelworks.brightmine.metainfo.xml",
    "usr/share/man/man6/brightmine.6.gz",
    "usr/share/man/man1/stgtool.1.gz", "usr/share/man/man1/strtool.1.gz",
    "usr/share/man/man1/fonttool.1.gz", "usr/share/man/man1/seqtool.1.gz", "usr/share/man/man1/pagetool.1.gz",
    "usr/share/doc/brightmine/copyright", "usr/share/doc/brightmine/changelog.gz",
    "usr/share/doc/brightmine/first-game.md", "usr/share/doc/brightmine/tools.md",
    "usr/share/doc/brightmine/api/App.md", "usr/share/doc/brightmine/api/DDraw.md",
    "usr/share/brightmine/stubs/App.pyi", "usr/share/brightmine/stubs/GameBase.pyi",
] + ["usr/share/icons/hicolor/%dx%d/apps/brightmine.png" % (s, s) for s in (16, 22, 24, 32, 48, 64, 128, 256)]


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


@unittest.skipUnless(shutil.which("cpack") and shutil.which("dpkg-deb"), "needs cpack and dpkg-deb")
class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls._tmp = tempfile.TemporaryDirectory(prefix="bm-deb-")
        cls.out = os.path.join(cls._tmp.name, "out")
        made = subprocess.run(["cpack", "--config", os.path.join(BUILD_DIR, "CPackConfig.cmake"), "-B", cls.out],
                              capture_output=True, text=True, timeout=600)
        assert made.returncode == 0, made.stdout + made.stderr
        debs = [name for name in os.listdir(cls.out) if name.endswith(".deb")]
        assert len(debs) == 1, debs
        cls.deb = os.path.join(cls.out, debs[0])
        cls.root = os.path.join(cls._tmp.name, "root")
        subprocess.run(["dpkg-deb", "-x", cls.deb, cls.root], check=True, timeout=120)

    @classmethod
    def tearDownClass(cls):
        cls._tmp.cleanup()

    def test_the_installed_tree(self):
        for path in INSTALLED:
            with self.subTest(path=path):
                self.assertTrue(os.path.isfile(os.path.join(self.root, path)))
        launcher = os.path.join(self.root, "usr/games/brightmine")
        self.assertEqual(os.readlink(launcher), "../lib/games/brightmine/brightmine")
        for size in (16, 48, 256):
            icon = os.path.join(self.root, "usr/share/icons/hicolor/%dx%d/apps/brightmine.png" % (size, size))
            self.assertEqual(png_size(icon), (size, size))
        fields = subprocess.run(["dpkg-deb", "-f", self.deb, "Package", "Version", "Section", "Depends", "Recommends"],
                                capture_output=True, text=True, check=True).stdout
        with open(os.path.join(ROOT, "CMakeLists.txt")) as f:
            version = re.search(r"project\(Brightmine VERSION (\S+)", f.read()).group(1)
        self.assertIn("Package: brightmine\n", fields)
        self.assertIn("Version: %s\n" % version, fields)
        self.assertIn("Section: games\n", fields)
        self.assertRegex(fields, r"Depends:.*libpython3\.\d+.*libsdl2")
        self.assertRegex(fields, r"Depends:.*libopenal1")
        self.assertRegex(fields, r"Recommends:.*libdecor-0-plugin-1-cairo")

    @unittest.skipUnless(shutil.which("desktop-file-validate") and shutil.which("appstreamcli"),
                         "needs desktop-file-utils and appstream")
    def test_desktop_entry_and_metadata_validate(self):
        entry = os.path.join(self.root, "usr/share/applications/brightmine.desktop")
        checked = subprocess.run(["desktop-file-validate", entry], capture_output=True, text=True)
        self.assertEqual((checked.returncode, checked.stdout), (0, ""))
        metainfo = os.path.join(self.root, "usr/share/metainfo/org.example.kestrelworks.brightmine.metainfo.xml")
        checked = subprocess.run(["appstreamcli", "validate", "--no-net", "--pedantic", metainfo],
                                 capture_output=True, text=True)
        self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)

    @unittest.skipUnless(shutil.which("lintian"), "needs lintian")
    def test_lintian_finds_only_what_is_accepted(self):
        with open(ACCEPTED) as f:
            accepted = {line.split("\t")[0] for line in f if line.strip() and not line.startswith("#")}
        found = subprocess.run(["lintian", "--tag-display-limit", "0", self.deb], capture_output=True,
                               text=True, timeout=600).stdout
        findings = re.findall(r"^([EW]): brightmine[^:]*: (\S+)(.*)$", found, re.M)
        unexpected = ["%s: %s%s" % f for f in findings if f[1] not in accepted]
        self.assertEqual(unexpected, [])

    def test_the_installed_game_runs_from_its_launcher(self):
        scratch = tempfile.mkdtemp(dir=self._tmp.name)
        frames = os.path.join(scratch, "frames")
        os.makedirs(frames)
        env = installed_game_env(scratch, frames)
        # Started from another folder through the link, as a menu or a shell on the path would.
        running, err = run_until_frames([os.path.join(self.root, "usr/games/brightmine")], scratch, env, frames)
        self.assertTrue(running, "the installed game ended: " + err)
        self.assertGreaterEqual(len(os.listdir(frames)), 3, err)
        self.assertNotIn("Traceback", err)


if __name__ == "__main__":
    unittest.main()
