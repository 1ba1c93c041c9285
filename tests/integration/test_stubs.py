"""The type stubs in stubs/ name exactly what the host's six modules hold: every module function,
constant and type, and every method and member of each type, on both sides."""
import ast
import os
import subprocess
import sys
import unittest

from harness import HostTestCase

STUBS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../stubs")
MODULES = ("App", "DDraw", "DSound", "SoundMod", "GameBase", "StrHost")

# Game scripts import only from the archives and a few interpreter modules: the result is printed
# as a Python literal.
INTROSPECT = r'''
import App, DDraw, DSound, SoundMod, GameBase, StrHost


def public(names):
    return sorted(n for n in names if not n.startswith("_") or n == "__IterDelAndNext")


found = {}
for module in (App, DDraw, DSound, SoundMod, GameBase, StrHost):
    entry = {"names": public(vars(module)), "types": {}}
    for name, value in vars(module).items():
        if isinstance(value, type):
            entry["types"][name] = public(vars(value))
    found[module.__name__] = entry
print(repr(found))
'''


def bound_names(body):
    """The names a stub's statements bind. Imports are not re-exported from a stub, so they bind none."""
    for node in body:
        if isinstance(node, ast.AnnAssign):
            yield node.target.id
        elif isinstance(node, ast.Assign):
            yield from (target.id for target in node.targets if isinstance(target, ast.Name))
        elif isinstance(node, (ast.FunctionDef, ast.ClassDef)):
            yield node.name


def public(names):
    """Names without a leading underscore: what an editor offers (the host's own __IterDelAndNext too)."""
    return sorted(n for n in names if not n.startswith("_") or n == "__IterDelAndNext")


def stub_names(path):
    """(public module names, {class: public member names}) of a stub."""
    with open(path, encoding="utf-8") as f:
        tree = ast.parse(f.read(), path)
    types = {node.name: public(bound_names(node.body)) for node in tree.body if isinstance(node, ast.ClassDef)}
    return public(bound_names(tree.body)), types


class Stubs(HostTestCase):
    def test_stubs_and_modules_name_the_same_things(self):
        self.folder.product({"Main.py": INTROSPECT})
        result = self.folder.run()
        self.assertEqual(result.returncode, 0, result.stderr)
        host = ast.literal_eval(result.stdout.strip().splitlines()[-1])
        for module in MODULES:
            with self.subTest(module=module):
                names, types = stub_names(os.path.join(STUBS, module + ".pyi"))
                self.assertEqual(names, host[module]["names"])
                self.assertEqual(types, host[module]["types"])


class Reference(unittest.TestCase):
    def test_reference_pages_are_made_from_the_current_stubs(self):
        tool = os.path.join(STUBS, "../tools/api_reference.py")
        result = subprocess.run([sys.executable, tool, "--check"], capture_output=True, text=True, timeout=60)
        self.assertEqual(result.returncode, 0, result.stdout)


if __name__ == "__main__":
    unittest.main()
