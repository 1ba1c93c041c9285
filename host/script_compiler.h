#pragma once
#include <Python.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace bm::host {

// Compiles script source into the bytes of a compiled module file (.pyo), exactly as the
// running interpreter writes them: its 16-byte header, then the marshalled code.
// Needs a started interpreter. On a syntax error the interpreter's error stays set and the
// result is empty.
std::optional<std::basic_string<std::uint8_t>> CompileModule(std::string_view source, const std::string& fileName);

// A script source as the importer runs it from a folder: decoded by its coding declaration
// (UTF-8 without one) and compiled at optimization level 2 under `fileName`. The decoded lines
// go to `lines` (a new list). On an error, a syntax error naming the file and line among
// them, the interpreter's error is set and the result is null.
PyObject* CompileSourceCode(std::span<const std::uint8_t> source, PyObject* fileName, PyObject** lines);

// Gives a compiled module's code, and the code nested in it, the file name `fileName`, which
// then names it in tracebacks whatever name it was compiled under.
bool NameCodeFile(PyObject* code, PyObject* fileName);

}  // namespace bm::host
