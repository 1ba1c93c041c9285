#!/usr/bin/env python3
"""Writes the script API reference, one page per host module, from the type stubs.

The stubs in stubs/ are the one source: their signatures and docstrings become docs/api/MODULE.md,
and a test checks that the stubs name exactly what the running host holds.

Usage: api_reference.py [STUBS_DIR] [OUT_DIR]      (default: stubs/ and docs/api/ of the repo)
       api_reference.py --check [STUBS_DIR] [OUT_DIR]   exits 1 when a page is out of date
"""
import ast
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
MODULES = ("App", "DDraw", "DSound", "SoundMod", "GameBase", "StrHost")
PYTHON3_MAPPING = """## Python 3 mapping

The game's scripts run on the host's embedded Python 3. Byte strings of the original interface
are taken as `str` (encoded as Latin-1) or `bytes`; texts handed back are `str` decoded as
Latin-1, so every byte round-trips, except the raw values of `RCfgStrGet` and `StgLoadStr`,
which are `bytes`. Integers are Python `int`s checked against the 32-bit ranges of their format
letters; floats are single precision inside the host. Imports reach the archives first; of the
interpreter's own modules only a few (`math`, `time`, `struct`, `gc`, ...) are importable.
"""


def signature(node):
    """The parameters of a function as written in the stub, without self."""
    args = node.args
    names = [a.arg for a in args.args]
    defaults = [None] * (len(names) - len(args.defaults)) + [ast.unparse(d) for d in args.defaults]
    parts = []
    for name, default in zip(names, defaults):
        if name == "self":
            continue
        parts.append(name if default is None or default == "..." else "%s=%s" % (name, default))
        if default == "...":
            parts[-1] = "[%s]" % name
    if args.vararg:
        parts.append("*" + args.vararg.arg)
    result = ast.unparse(node.returns) if node.returns else "None"
    return "(%s) -> %s" % (", ".join(parts), result)


def doc(node):
    text = ast.get_docstring(node) or ""
    return " ".join(line.strip() for line in text.splitlines())


def render(module, tree):
    lines = ["# %s" % module, "", doc(tree), "",
             "This page is made from `stubs/%s.pyi` by `tools/api_reference.py`." % module, ""]
    constants = [n for n in tree.body if isinstance(n, ast.AnnAssign)]
    functions = [n for n in tree.body if isinstance(n, ast.FunctionDef)]
    classes = [n for n in tree.body if isinstance(n, ast.ClassDef)]
    if constants:
        lines += ["## Constants", "", "| name | value |", "|---|---|"]
        lines += ["| `%s` | %s |" % (n.target.id, ast.unparse(n.value)) for n in constants]
        lines.append("")
    if functions:
        lines += ["## Functions", ""]
        for f in functions:
            lines += ["### `%s%s`" % (f.name, signature(f)), "", doc(f) or "-", ""]
    for c in classes:
        lines += ["## `%s`" % c.name, "", doc(c), ""]
        members = [n for n in c.body if isinstance(n, ast.AnnAssign)]
        if members:
            lines += ["Members: " + ", ".join("`%s` (%s)" % (m.target.id, ast.unparse(m.annotation)) for m in members),
                      ""]
        for f in (n for n in c.body if isinstance(n, ast.FunctionDef)):
            lines += ["### `%s.%s%s`" % (c.name, f.name, signature(f)), "", doc(f) or "-", ""]
    lines.append(PYTHON3_MAPPING)
    return "\n".join(lines).rstrip() + "\n"


def main(argv):
    check = "--check" in argv
    paths = [a for a in argv if a != "--check"]
    stubs = paths[0] if paths else os.path.join(ROOT, "stubs")
    out = paths[1] if len(paths) > 1 else os.path.join(ROOT, "docs", "api")
    os.makedirs(out, exist_ok=True)
    stale = []
    for module in MODULES:
        with open(os.path.join(stubs, module + ".pyi"), encoding="utf-8") as f:
            page = render(module, ast.parse(f.read()))
        target = os.path.join(out, module + ".md")
        current = open(target, encoding="utf-8").read() if os.path.exists(target) else None
        if current == page:
            continue
        if check:
            stale.append(target)
        else:
            with open(target, "w", encoding="utf-8") as f:
                f.write(page)
    for target in stale:
        print("out of date: %s (run tools/api_reference.py)" % target)
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
