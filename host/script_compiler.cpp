/*
 * Compiles script source at optimization level 2, either to a live code object or to the bytes of
 * a compiled module file. Both ways correct the line shown in a syntax error before they return
 * the failure. Failures are passed on as a set Python exception with an empty or null result, so
 * the caller has to print or clear it.
 */
#include "host/script_compiler.h"

#include <Python.h>
#include <marshal.h>

namespace bm::host {

namespace {

// Lowest byte first: 0x12345678 is appended as 78 56 34 12.
void Append32(std::basic_string<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A module of the interpreter's own, imported past the archive importer.
PyObject* InterpreterModule(const char* name) { return PyImport_ImportModuleLevel(name, nullptr, nullptr, nullptr, 0); }

PyObject* DecodeSource(std::span<const std::uint8_t> source) {
    PyObject* external = InterpreterModule("_frozen_importlib_external");
    if (!external) return nullptr;
    PyObject* bytes = PyBytes_FromStringAndSize(reinterpret_cast<const char*>(source.data()),
                                                static_cast<Py_ssize_t>(source.size()));
    // decode_source also turns \r\n and \r into \n, so the line numbers agree with those of the
    // compiled text.
    PyObject* text = bytes ? PyObject_CallMethod(external, "decode_source", "O", bytes) : nullptr;
    Py_XDECREF(bytes);
    Py_DECREF(external);
    return text;
}

// The parser takes a syntax error's line from the file its file name names, relative to the
// working folder, before its own buffer: an unrelated file there would be shown as the line.
// The error gets the line from the source that was compiled.
void ShowCompiledLine(PyObject* text) {
    if (!PyErr_ExceptionMatches(PyExc_SyntaxError)) return;
    PyObject *type, *value, *traceback;
    // The error is taken out while the calls below run, since they must not start with an
    // exception set. Normalizing makes `value` an instance whose attributes can be read and set.
    PyErr_Fetch(&type, &value, &traceback);
    PyErr_NormalizeException(&type, &value, &traceback);
    PyObject* lineNumber = value ? PyObject_GetAttrString(value, "lineno") : nullptr;
    PyObject* lines = PyObject_CallMethod(text, "splitlines", "O", Py_True);
    // A line number that is missing or None becomes 0, which fails the range check and leaves the
    // error's text alone.
    const long number = lineNumber && PyLong_Check(lineNumber) ? PyLong_AsLong(lineNumber) : 0;
    if (lines && number >= 1 && number <= PyList_GET_SIZE(lines)) {
        PyObject_SetAttrString(value, "text", PyList_GET_ITEM(lines, number - 1));
    }
    Py_XDECREF(lines);
    Py_XDECREF(lineNumber);
    // A failure while looking up the line is dropped, so that the caller sees the syntax error
    // itself.
    PyErr_Clear();
    PyErr_Restore(type, value, traceback);
}

}  // namespace

PyObject* CompileSourceCode(std::span<const std::uint8_t> source, PyObject* fileName, PyObject** lines) {
    *lines = nullptr;
    PyObject* text = DecodeSource(source);
    if (!text) return nullptr;
    PyObject* compile = PyDict_GetItemString(PyEval_GetBuiltins(), "compile");  // borrowed
    if (!compile) PyErr_SetString(PyExc_RuntimeError, "the interpreter's compile is missing");
    // The three numbers are compile's flags, dont_inherit and optimize: no extra flags, none taken
    // from the calling code, level 2.
    PyObject* code = compile ? PyObject_CallFunction(compile, "OOsiii", text, fileName, "exec", 0, 1, 2) : nullptr;
    if (!code) ShowCompiledLine(text);
    if (code) *lines = PyObject_CallMethod(text, "splitlines", "O", Py_True);
    Py_DECREF(text);
    // Code and lines succeed together: without the lines the code is released too, and the result
    // is null.
    if (code && !*lines) Py_CLEAR(code);
    return code;
}

bool NameCodeFile(PyObject* code, PyObject* fileName) {
    PyObject* imp = InterpreterModule("_imp");
    if (!imp) return false;
    PyObject* result = PyObject_CallMethod(imp, "_fix_co_filename", "OO", code, fileName);
    Py_DECREF(imp);
    Py_XDECREF(result);
    return result != nullptr;
}

std::optional<std::basic_string<std::uint8_t>> CompileModule(std::string_view source, const std::string& fileName) {
    // A string_view need not end in a zero byte, which the compiler's C string needs.
    const std::string text(source);
    PyObject* code = Py_CompileStringExFlags(text.c_str(), fileName.c_str(), Py_file_input, nullptr, 2);
    if (!code) {
        // Bytes that are not UTF-8 are replaced rather than refused, so the error's line can still
        // be found.
        if (PyObject* decoded = PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "replace")) {
            ShowCompiledLine(decoded);
            Py_DECREF(decoded);
        }
        return std::nullopt;
    }
    PyObject* data = PyMarshal_WriteObjectToString(code, Py_MARSHAL_VERSION);
    Py_DECREF(code);
    if (!data) return std::nullopt;
    std::basic_string<std::uint8_t> out;
    Append32(out, static_cast<std::uint32_t>(PyImport_GetMagicNumber()));
    Append32(out, 0);  // flags: time-stamp based
    Append32(out, 0);  // no source time: archives carry no time stamps
    Append32(out, static_cast<std::uint32_t>(source.size()));
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(PyBytes_AS_STRING(data));
    out.append(bytes, bytes + PyBytes_GET_SIZE(data));
    Py_DECREF(data);
    return out;
}

}  // namespace bm::host
