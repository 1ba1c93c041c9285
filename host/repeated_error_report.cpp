/*
 * Prints a pending Python error in full once, then counts identical ones that follow directly.
 * Each error is reduced to a text signature and compared with the last one printed; a different
 * error first closes the old count.
 */
#include "host/repeated_error_report.h"

#include <Python.h>
#include <frameobject.h>

namespace bm::host {

namespace {

std::string Utf8Of(PyObject* object) {
    if (!object) return {};
    PyObject* text = PyObject_Str(object);
    if (!text) {
        // A failing __str__ must not leave a second exception pending, so it is cleared and "?"
        // stands in.
        PyErr_Clear();
        return "?";
    }
    Py_ssize_t size = 0;
    const char* bytes = PyUnicode_AsUTF8AndSize(text, &size);
    std::string result = bytes ? std::string(bytes, static_cast<std::size_t>(size)) : "?";
    if (!bytes) PyErr_Clear();
    Py_DECREF(text);
    return result;
}

// What makes two errors the same for a reader: type, message, and every place of the traceback.
std::string Signature(PyObject* type, PyObject* value, PyObject* traceback) {
    std::string signature = type ? reinterpret_cast<PyTypeObject*>(type)->tp_name : "";
    signature += '\n' + Utf8Of(value);
    for (auto* tb = reinterpret_cast<PyTracebackObject*>(traceback); tb; tb = tb->tb_next) {
        // PyFrame_GetCode returns a new reference, released at the end of each step.
        PyCodeObject* code = PyFrame_GetCode(tb->tb_frame);
        signature += '\n' + Utf8Of(code->co_filename) + ':' + std::to_string(tb->tb_lineno) + ':' +
                     Utf8Of(code->co_name);
        Py_DECREF(code);
    }
    return signature;
}

// Also true for 1, which is why the caller tests for at least 10 first.
bool IsPowerOfTen(std::uint64_t n) {
    while (n >= 10 && n % 10 == 0) n /= 10;
    return n == 1;
}

}  // namespace

RepeatedErrorReport::~RepeatedErrorReport() { reportRepeats(true); }

void RepeatedErrorReport::printAndClear() {
    PyObject* type = nullptr;
    PyObject* value = nullptr;
    PyObject* traceback = nullptr;
    // Fetching clears the error indicator and hands over the references, so Python code such as
    // __str__ can run while the signature is built.
    PyErr_Fetch(&type, &value, &traceback);
    if (!type) return;
    PyErr_NormalizeException(&type, &value, &traceback);
    std::string signature = Signature(type, value, traceback);
    if (!last_.empty() && signature == last_) {
        Py_XDECREF(type);
        Py_XDECREF(value);
        Py_XDECREF(traceback);
        ++repeats_;
        if (repeats_ >= 10 && IsPowerOfTen(repeats_)) reportRepeats(false);
        return;
    }
    // Must come before the new traceback, because its text speaks of "the error above".
    reportRepeats(true);
    last_ = std::move(signature);
    // Restore takes the three references back, and PyErr_Print then clears the error. A SystemExit
    // ends the process here.
    PyErr_Restore(type, value, traceback);
    PyErr_Print();
}

// An interim report keeps the count running: 25 repeats print 10 so far, then 25 at the end.
void RepeatedErrorReport::reportRepeats(bool final) {
    if (repeats_ == 0) return;
    const unsigned long long count = repeats_;
    if (final) {
        PySys_WriteStderr("(the error above was raised %llu more time%s)\n", count, count == 1 ? "" : "s");
        repeats_ = 0;
    } else {
        PySys_WriteStderr("(the error above was raised %llu more times so far)\n", count);
    }
}

}  // namespace bm::host
