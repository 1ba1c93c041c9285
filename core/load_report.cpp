/*
 * Writes one line to the interpreter's standard error and leaves the pending exception, if there
 * is one, as it was.
 */
#include "core/load_report.h"

#include <Python.h>

#include <string>

namespace bm::core {

void ReportLoadFailure(std::string_view call, std::string_view why) {
    std::string line = "brightmine: ";
    line.append(call).append(": ").append(why).append("\n");
    // The error being raised must survive the write.
    PyObject *type = nullptr, *value = nullptr, *traceback = nullptr;
    PyErr_Fetch(&type, &value, &traceback);
    if (PyObject* text = PyUnicode_DecodeLatin1(line.data(), static_cast<Py_ssize_t>(line.size()), nullptr)) {
        PySys_FormatStderr("%U", text);
        Py_DECREF(text);
    }
    // Drops an error from the decoding or the write, leaving the caller's exception to be
    // restored.
    PyErr_Clear();
    PyErr_Restore(type, value, traceback);
}

}  // namespace bm::core
