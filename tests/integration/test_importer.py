"""The archive importer, seen through the real executable."""
import struct
import unittest

from harness import HostTestCase


def marshalled_int(folder):
    """A compiled-module file whose marshalled value is an int, not code."""
    code_file = folder.compiled("x = 1\n")
    return code_file[:16] + b"\xe9" + struct.pack("<i", 5)


class ImportSearchOrder(HostTestCase):
    def test_root_before_lib_and_pyo_before_pyc(self):
        f = self.folder
        f.product({
            "Main.py": "import A\nimport B\nimport C\n",
            "A.py": "print('A root pyo')\n",
            "Lib/A.py": "print('A lib pyo')\n",
            "B.pyc": f.compiled("print('B root pyc')\n"),
            "Lib/B.py": "print('B lib pyo')\n",
            "Lib/C.pyc": f.compiled("print('C lib pyc')\n"),
            "C.pyc": f.compiled("print('C root pyc')\n"),
        })
        self.assertRan(f.run(), "A root pyo\nB root pyc\nC root pyc\n")

    def test_pyo_before_pyc_at_the_same_place(self):
        f = self.folder
        f.product({
            "Main.py": "import A\n",
            "A.pyc": f.compiled("print('pyc')\n"),
            "A.py": "print('pyo')\n",
        })
        self.assertRan(f.run(), "pyo\n")

    def test_distr_before_lang_before_product(self):
        f = self.folder
        f.archive("Distr.stg", {"D.py": "print('D from Distr')\n"})
        f.archive("Lang.stg", {"D.py": "print('D from Lang')\n", "L.py": "print('L from Lang')\n"})
        f.product({
            "Main.py": "import D\nimport L\nimport P\n",
            "D.py": "print('D from product')\n",
            "L.py": "print('L from product')\n",
            "P.py": "print('P from product')\n",
        })
        self.assertRan(f.run(), "D from Distr\nL from Lang\nP from product\n")

    def test_language_variant_from_any_archive_comes_first(self):
        f = self.folder
        f.archive("Distr.stg", {"Main.py": "print('plain Main in Distr')\n"})
        f.archive("Lang.stg", {"Main.eng.py": "import Sub\nprint('Main.eng in Lang')\n"})
        f.product({
            "Main.py": "print('plain Main in product')\n",
            "Lib/Sub.py": "print('plain Sub')\n",
            "Sub.eng.py": "print('Sub.eng at the root')\n",
        })
        self.assertRan(f.run(), "Sub.eng at the root\nMain.eng in Lang\n")


class ImportRules(HostTestCase):
    def test_missing_module_message(self):
        f = self.folder
        f.product({"Main.py": "try:\n    import No_Such.Mod\nexcept ImportError as e:\n    print(e)\n"})
        self.assertRan(f.run(), 'CustomImport: module "No_Such.Mod" not found\n')

    def test_marshalled_non_code_stops_the_search(self):
        f = self.folder
        f.product({
            "Main.py": "try:\n    import A\nexcept ImportError as e:\n    print(e)\n",
            "A.pyo": marshalled_int(f),
            "Lib/A.py": "print('should not run')\n",
        })
        self.assertRan(f.run(), 'CustomImport: module "A" not found\n')

    def test_damaged_compiled_files_are_not_found(self):
        f = self.folder
        good = f.compiled("print('never')\n")
        cases = {"Short": b"\x00" * 10, "Cut": good[:len(good) // 2], "Junk": good[:16] + b"\xff" * 40}
        files = {name + ".pyo": data for name, data in cases.items()}
        files["Main.py"] = (
            "for name in %r:\n"
            "    try:\n"
            "        __import__(name)\n"
            "    except ImportError as e:\n"
            "        print(e)\n" % sorted(cases))
        f.product(files)
        self.assertRan(f.run(), "".join('CustomImport: module "%s" not found\n' % n for n in sorted(cases)))

    def test_module_imported_twice_executes_once(self):
        f = self.folder
        f.product({"Main.py": "import Once\nimport Once\nimport Twice\n",
                   "Once.py": "print('once')\n", "Twice.py": "import Once\n"})
        self.assertRan(f.run(), "once\n")

    def test_interpreter_and_host_modules_without_archive_files(self):
        f = self.folder
        f.product({"Main.py": (
            "import math, gc, struct, itertools, time, marshal, StrHost\n"
            "print(math.floor(2.5), StrHost.__name__)\n"
            "try:\n    import string\nexcept ImportError as e:\n    print(e)\n")})
        self.assertRan(f.run(), '2 StrHost\nCustomImport: module "string" not found\n')

    def test_standard_module_supplied_in_lib(self):
        f = self.folder
        f.product({"Main.py": "import string\nprint(string.marker)\n", "Lib/string.py": "marker = 'archive string'\n"})
        self.assertRan(f.run(), "archive string\n")

    def test_library_modules_import_their_own_dependencies(self):
        f = self.folder
        # pickle and imp are interpreter modules; what they import (from-lists and packages
        # included) comes from the interpreter too.
        f.product({"Main.py": "import pickle, imp\nprint(pickle.loads(pickle.dumps([1, 'a'])), imp.__name__)\n"})
        self.assertRan(f.run(), "[1, 'a'] imp\n")

    def test_builtin_module_missing_from_the_module_table_after_import(self):
        f = self.folder
        # The interpreter's importer registers in whatever sys.modules names; the table the host
        # checks is the interpreter's own.
        f.product({"Main.py": (
            "import sys\n"
            "saved = sys.modules\n"
            "sys.modules = {}\n"
            "try:\n"
            "    import cmath\n"
            "except ImportError as e:\n"
            "    message = str(e)\n"
            "sys.modules = saved\n"
            "print(message)\n")})
        self.assertRan(f.run(), "customImport : builtin module cmath not inited correctly\n")

    def test_importer_argument_errors_name_the_function(self):
        f = self.folder
        f.product({"Main.py": (
            "for args in [(5,), (), ('a', None, None, (), 0, 9)]:\n"
            "    try:\n"
            "        __import__(*args)\n"
            "    except TypeError as e:\n"
            "        print(e)\n"
            "print(__import__(b'math').__name__, __import__(name='gc', fromlist=['collect']).__name__)\n")})
        self.assertRan(f.run(), (
            "custom import() argument 1 must be str or bytes, not int\n"
            "custom import() missing required argument 'name' (pos 1)\n"
            "custom import() takes at most 5 arguments (6 given)\n"
            "math gc\n"))

    def test_exception_inside_a_module_reaches_the_importer(self):
        f = self.folder
        f.product({"Main.py": "try:\n    import Bad\nexcept ZeroDivisionError as e:\n    print('caught', e)\n",
                   "Bad.py": "1 / 0\n"})
        self.assertRan(f.run(), "caught division by zero\n")

    def test_module_file_name_is_the_formatted_name(self):
        f = self.folder
        f.product({"Main.py": "import Sub\nprint(Sub.__file__)\n", "Lib/Sub.py": ""})
        self.assertRan(f.run(), "Lib\\Sub.pyo\n")

    def test_assertions_are_compiled_out(self):
        f = self.folder
        f.product({"Main.py": "assert False, 'kept'\nprint('optimized')\n"})
        self.assertRan(f.run(), "optimized\n")


if __name__ == "__main__":
    unittest.main()
