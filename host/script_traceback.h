#pragma once
#include <Python.h>

#include <string>

namespace bm::host {

// Source lines for the tracebacks of game modules. The interpreter's traceback printer reads a
// frame's lines through linecache, which opens a relative file name it has no entry for from
// the working folder: whatever file of that name lies there would be shown as the game's line.
// So every game module's file name gets an entry: its source when it came from a folder, no
// lines when it came compiled from an archive.

// Records `lines` (a list of str; empty for a compiled module) under `fileName` in the dict
// `registry`; lines that are there are entered in linecache at once, so that tracebacks a
// script prints itself show them too.
bool RememberSourceLines(PyObject* registry, PyObject* fileName, PyObject* lines);

// Enters every file recorded in `registry` in linecache, then prints the exception with the
// library's traceback printer. What sys.excepthook does while game modules run.
PyObject* PrintTracebackWithSourceLines(PyObject* registry, PyObject* type, PyObject* value, PyObject* traceback);

// The exception as the traceback printer shows it, in ASCII (other characters as backslash
// escapes); empty, with no error left, when it cannot be formatted.
std::string TracebackText(PyObject* type, PyObject* value, PyObject* traceback);

}  // namespace bm::host
