"""stgtool: packing, listing, extracting and looking paths up as the host does."""
import os
import subprocess
import tempfile
import unittest

from harness import STGTOOL


def stgtool(*args):
    return subprocess.run([STGTOOL, *args], capture_output=True, timeout=120)


class StgTool(unittest.TestCase):
    def setUp(self):
        self._tmp = tempfile.TemporaryDirectory(prefix="bm-stg-")
        self.root = self._tmp.name

    def tearDown(self):
        self._tmp.cleanup()

    def tree(self, name, files):
        folder = os.path.join(self.root, name)
        for path, content in files.items():
            target = os.path.join(folder, path)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            with open(target, "wb") as f:
                f.write(content)
        return folder

    def pack(self, out, folder, *extra):
        result = stgtool("pack", out, folder, *extra)
        self.assertEqual(result.returncode, 0, result.stderr)
        return out

    def test_pack_list_and_extract(self):
        folder = self.tree("src", {"Main.py": b"x = 1\n", "Gfx/Title.png": b"\x89PNG...", "Gfx/Deep/a.bin": b""})
        extra = os.path.join(self.root, "extra.txt")
        with open(extra, "wb") as f:
            f.write(b"extra bytes")
        archive = self.pack(os.path.join(self.root, "out.stg"), folder, "--add", "Docs/extra.txt=" + extra)
        listing = stgtool("list", archive).stdout.decode().splitlines()
        names = sorted(line.split("\t")[1] for line in listing)
        self.assertEqual(names, ["Docs\\extra.txt", "Gfx\\Deep\\a.bin", "Gfx\\Title.png", "Main.pyo"])
        self.assertEqual(stgtool("extract", archive, "gfx/title.PNG").stdout, b"\x89PNG...")
        self.assertEqual(stgtool("extract", archive, "Docs\\extra.txt").stdout, b"extra bytes")
        compiled = stgtool("extract", archive, "Main.pyo").stdout
        self.assertGreater(len(compiled), 16)
        missing = stgtool("extract", archive, "Main.py")
        self.assertEqual((missing.returncode, missing.stdout), (1, b""))
        self.assertIn(b"not found", missing.stderr)

    def test_lookup_follows_the_host_order(self):
        game = os.path.join(self.root, "game")
        os.makedirs(game)
        self.pack(os.path.join(game, "Distr.stg"), self.tree("distr", {"Gfx/Title.png": b"d"}))
        self.pack(os.path.join(game, "Lang.stg"), self.tree("lang", {"Title.deu.png": b"deu variant"}))
        self.pack(os.path.join(game, "Brightmine.stg"),
                  self.tree("product", {"Gfx/Title.png": b"product", "Title.eng.png": b"eng variant"}))
        cases = [
            ([], "Brightmine.stg\t11 bytes"),
            (["--lang", "deu"], "Lang.stg\t11 bytes"),
            (["--lang", "fra"], "Distr.stg\t1 bytes"),
            (["--plain"], "Distr.stg\t1 bytes"),
        ]
        for options, expected in cases:
            with self.subTest(options=options):
                result = stgtool("lookup", game, "Gfx\\Title.png", *options)
                self.assertEqual(result.returncode, 0)
                self.assertTrue(result.stdout.decode().startswith(expected), result.stdout)
        missing = stgtool("lookup", game, "Gfx\\Nothing.png")
        self.assertEqual((missing.returncode, missing.stdout), (1, b"not found\n"))

    def test_lookup_searches_a_folder_in_place_of_the_product_archive(self):
        game = os.path.join(self.root, "game")
        self.tree(os.path.join("game", "Brightmine"), {"Gfx/title.PNG": b"folder"})
        result = stgtool("lookup", game, "Gfx\\Title.png")
        self.assertEqual(result.stdout.decode(), "%s\t6 bytes: Gfx/title.PNG\n" % os.path.join(game, "Brightmine"))

    def test_links_pack_as_the_files_they_name_inside_the_folder(self):
        cases = [
            # (links in the folder beside x.txt and sub/y.txt: name -> target, entries they give)
            ("a link to a file", {"s.txt": "x.txt"}, {"s.txt": b"x"}),
            ("a link into a subfolder", {"t.txt": "sub/y.txt"}, {"t.txt": b"y"}),
            ("a link out of a subfolder", {"sub/u.txt": "../x.txt"}, {"sub\\u.txt": b"x"}),
            ("a link to a subfolder", {"alias": "sub"}, {"alias\\y.txt": b"y"}),
        ]
        for what, links, entries in cases:
            with self.subTest(what):
                folder = self.tree(what, {"x.txt": b"x", "sub/y.txt": b"y"})
                for name, target in links.items():
                    os.symlink(target, os.path.join(folder, name))
                archive = self.pack(os.path.join(self.root, what + ".stg"), folder)
                listing = stgtool("list", archive).stdout.decode().splitlines()
                expected = dict({"x.txt": b"x", "sub\\y.txt": b"y"}, **entries)
                self.assertEqual(sorted(line.split("\t")[1] for line in listing), sorted(expected))
                for name, content in expected.items():
                    self.assertEqual(stgtool("extract", archive, name).stdout, content)

    def test_links_that_lead_out_of_the_folder_are_refused(self):
        with open(os.path.join(self.root, "secret.txt"), "wb") as f:
            f.write(b"secret")
        cases = [
            ("s.txt", "../secret.txt", "links to %s, outside " % os.path.join(self.root, "secret.txt")),
            ("s.txt", os.path.join(self.root, "secret.txt"), "links to %s, outside " % os.path.join(self.root, "secret.txt")),
            ("up", "..", "links to %s, outside " % self.root),
            ("gone.txt", "missing.txt", "is a link to nothing"),
            ("sub/loop", "..", "links to a folder that holds it"),
        ]
        for name, target, message in cases:
            with self.subTest(link=name, target=target):
                folder = self.tree("b", {"x.txt": b"x", "sub/y.txt": b"y"})
                link = os.path.join(folder, name)
                os.symlink(target, link)
                out = os.path.join(self.root, name.replace("/", "-") + ".stg")
                result = stgtool("pack", out, folder)
                os.remove(link)
                self.assertEqual(result.returncode, 1)
                stderr = result.stderr.decode()
                self.assertTrue(stderr.startswith("stgtool: " + link + " "), stderr)
                self.assertIn(message, stderr)
                self.assertFalse(os.path.exists(out))

    def test_names_with_dot_or_empty_components_are_refused(self):
        source = self.tree("ok", {"a.txt": b"1"})
        for number, name in enumerate(["../up.txt", "./x", "Gfx/../x", "Gfx/.", "..", "Gfx//x", "/x", "x/"]):
            with self.subTest(name=name):
                out = os.path.join(self.root, "%d.stg" % number)
                result = stgtool("pack", out, source, "--add", name + "=" + os.path.join(source, "a.txt"))
                self.assertEqual(result.returncode, 1)
                self.assertIn(b"component in \"" + name.encode() + b"\"", result.stderr)
                self.assertFalse(os.path.exists(out))

    def test_refusals(self):
        cases = {
            "names differing only in case": {"a.txt": b"1", "A.TXT": b"2"},
            "syntax error": {"Main.py": b"def (:\n"},
        }
        for what, files in cases.items():
            with self.subTest(what):
                result = stgtool("pack", os.path.join(self.root, "x.stg"), self.tree(what, files))
                self.assertEqual(result.returncode, 1)
                self.assertIn(b"stgtool: ", result.stderr)
        missing = os.path.join(self.root, "missing")
        source = self.tree("ok", {"a.txt": b"1"})
        said_plainly = [
            (["pack", os.path.join(self.root, "x.stg"), missing], missing + ": no such folder"),
            (["pack", os.path.join(missing, "x.stg"), source], "can't write " + os.path.join(missing, "x.stg")),
            (["pack", os.path.join(self.root, "x.stg"), source, "--add", "b.txt=" + missing], "can't read " + missing),
        ]
        for args, message in said_plainly:
            with self.subTest(args=args):
                result = stgtool(*args)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr.decode(), "stgtool: " + message + "\n")
        not_archive = os.path.join(self.root, "junk.stg")
        with open(not_archive, "wb") as f:
            f.write(b"stg2\x02\x00\x00\x00\x00\x00\x00\x00\x00")
        result = stgtool("list", not_archive)
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"is not a storage archive", result.stderr)


if __name__ == "__main__":
    unittest.main()
