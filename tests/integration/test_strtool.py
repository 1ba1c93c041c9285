"""strtool: building string tables from TSV and dumping them back."""

import os
import struct
import subprocess
import tempfile
import unittest

STRTOOL = os.path.join(os.environ.get("BM_BIN_DIR", ""), "strtool")

# Rows in key-index order (shorter keys first, then letters without case), as dump writes them.
TABLE_TSV = (
    "key\teng\tpol:CP1250\n"
    "B\tbee\tpszczoła\n"
    "ab\tcafé\tZażółć gęślą jaźń\n"
    "Menu\tTab\\there\\nnext line\t\n"
    "Slash\tback\\\\slash\tó\n"
)


def u32(data, offset):
    return struct.unpack_from("<I", data, offset)[0]


class StrtoolTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def path(self, name):
        return os.path.join(self.dir.name, name)

    def write(self, name, text):
        with open(self.path(name), "w", encoding="utf-8", newline="") as f:
            f.write(text)
        return self.path(name)

    def strtool(self, *args):
        return subprocess.run([STRTOOL, *args], capture_output=True, timeout=60)

    def build(self, text):
        out = self.path("strings.bin")
        result = self.strtool("build", self.write("table.tsv", text), out)
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        with open(out, "rb") as f:
            return f.read()

    def assertFails(self, result, *fragments):
        self.assertEqual(result.returncode, 1)
        message = result.stderr.decode()
        for fragment in fragments:
            self.assertIn(fragment, message)

    def text_of(self, table, language, key_number):
        entry = u32(table, 12) + (language * u32(table, 8) + key_number) * 8
        offset, length = u32(table, entry), u32(table, entry + 4)
        self.assertEqual(table[offset + length], 0, "texts end with a zero byte")
        return table[offset:offset + length]

    def test_dump_gives_the_table_back(self):
        self.build(TABLE_TSV)
        result = self.strtool("dump", self.path("strings.bin"), "--codepage", "pol=CP1250")
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        self.assertEqual(result.stdout.decode("utf-8"), TABLE_TSV)

    def test_texts_are_stored_in_their_code_pages(self):
        table = self.build(TABLE_TSV)
        self.assertEqual((u32(table, 8), u32(table, 16)), (4, 2))
        self.assertEqual(self.text_of(table, 0, 1), "café".encode("latin-1"))
        self.assertEqual(self.text_of(table, 1, 1), "Zażółć gęślą jaźń".encode("cp1250"))
        self.assertEqual(self.text_of(table, 0, 2), b"Tab\there\nnext line")
        self.assertEqual(self.text_of(table, 1, 2), b"")
        self.assertEqual(table[u32(table, 20):u32(table, 20) + 32], b"eng".ljust(32, b"\0"))

    def test_rows_in_any_order_dump_in_key_order(self):
        shuffled = "key\teng\nzz\t2\nY\t1\nab\t3\n"
        self.build(shuffled)
        result = self.strtool("dump", self.path("strings.bin"))
        self.assertEqual(result.stdout.decode(), "key\teng\nY\t1\nab\t3\nzz\t2\n")

    def test_byte_order_mark_crlf_and_empty_lines_are_accepted(self):
        plain = self.build("key\teng\nk\tv\\r\n")
        windows = self.build("\ufeffkey\teng\r\n\r\nk\tv\\r\r\n")
        self.assertEqual(windows, plain)
        self.assertEqual(self.text_of(plain, 0, 0), b"v\r")

    def test_dump_without_code_page_reads_latin1(self):
        self.build("key\teng\tpol:CP1250\nk\té\tł\n")
        result = self.strtool("dump", self.path("strings.bin"))
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        self.assertEqual(result.stdout.decode(), "key\teng\tpol\nk\té\t\u00b3\n")

    def test_duplicate_keys_are_refused(self):
        result = self.strtool("build", self.write("t.tsv", "key\teng\nTitle\ta\nx\tb\nTITLE\tc\n"), self.path("o.bin"))
        self.assertFails(result, 'duplicate key "TITLE"')
        self.assertFalse(os.path.exists(self.path("o.bin")))

    def test_unencodable_character_names_row_and_column(self):
        tsv = "key\teng\tpol:CP1250\nk\ta\tb\nm\tx\t€ and ñ\n"
        result = self.strtool("build", self.write("t.tsv", tsv), self.path("o.bin"))
        self.assertFails(result, "row 3, column 3 (pol)", "U+00F1", "CP1250")
        result = self.strtool("build", self.write("t.tsv", "key\teng\nk\t€\n"), self.path("o.bin"))
        self.assertFails(result, "row 2, column 2 (eng)", "U+20AC", "ISO-8859-1")

    def test_bad_input_is_reported(self):
        cases = [
            ("", "empty file"),
            ("name\teng\n", 'must start with the cell "key"'),
            ("key\n", "names no language"),
            ("key\teng\nk\n", "row 2 has 1 cells; the header has 2"),
            ("key\teng\nk\ta\\x\n", "row 2, column 2: unknown escape \\x"),
            ("key\teng:NO-SUCH-CODEPAGE\n", 'unknown code page "NO-SUCH-CODEPAGE"'),
            ("key\t" + "n" * 32 + "\n", "longer than 31 bytes"),
        ]
        for tsv, fragment in cases:
            with self.subTest(fragment=fragment):
                result = self.strtool("build", self.write("t.tsv", tsv), self.path("o.bin"))
                self.assertFails(result, "t.tsv", fragment)
        with open(self.path("bad.tsv"), "wb") as f:
            f.write(b"key\teng\nk\t\xff\n")
        self.assertFails(self.strtool("build", self.path("bad.tsv"), self.path("o.bin")), "row 2: not valid UTF-8")

    def test_dump_reports_bytes_outside_the_code_page(self):
        self.build("key\teng\nk\t\u0081\n")  # byte 0x81 has no character in CP1252
        result = self.strtool("dump", self.path("strings.bin"), "--codepage", "eng=CP1252")
        self.assertFails(result, 'key "k", language eng', "0x81", "CP1252")

    def test_dump_refuses_what_is_not_a_table(self):
        self.assertFails(self.strtool("dump", self.write("x.bin", "not a table at all")), "not a valid string table")
        self.build("key\teng\nk\tv\n")
        self.assertFails(self.strtool("dump", self.path("strings.bin"), "--codepage", "fra=CP1252"),
                         'no language "fra"')

    def test_usage(self):
        result = self.strtool("--help")
        self.assertEqual(result.returncode, 0)
        self.assertIn(b"strtool build TABLE.tsv OUT.bin", result.stdout)
        for args in [(), ("frobnicate",), ("build", "only-one"), ("dump",), ("dump", "x", "--codepage")]:
            with self.subTest(args=args):
                self.assertFails(self.strtool(*args), "strtool --help")


if __name__ == "__main__":
    unittest.main()
