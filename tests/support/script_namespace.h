#pragma once
#include <Python.h>

#include <string>

namespace bm::test {

// The repr of a result, or "Type: message" of the exception raised instead; takes the reference.
inline std::string DescribeResult(PyObject* result) {
    if (result) {
        PyObject* repr = PyObject_Repr(result);
        Py_DECREF(result);
        std::string text = repr ? PyUnicode_AsUTF8(repr) : "<no repr>";
        Py_XDECREF(repr);
        return text;
    }
    PyObject* type = nullptr;
    PyObject* value = nullptr;
    PyObject* traceback = nullptr;
    PyErr_Fetch(&type, &value, &traceback);
    PyErr_NormalizeException(&type, &value, &traceback);
    std::string text = type ? reinterpret_cast<PyTypeObject*>(type)->tp_name : "<no error>";
    PyObject* message = value ? PyObject_Str(value) : nullptr;
    if (message) text += std::string(": ") + PyUnicode_AsUTF8(message);
    Py_XDECREF(message);
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(traceback);
    return text;
}

// A script's global namespace in the running interpreter.
class ScriptNamespace {
public:
    ScriptNamespace() : globals_(PyDict_New()) { PyDict_SetItemString(globals_, "__builtins__", PyEval_GetBuiltins()); }
    ~ScriptNamespace() { Py_XDECREF(globals_); }
    ScriptNamespace(const ScriptNamespace&) = delete;
    ScriptNamespace& operator=(const ScriptNamespace&) = delete;

    // "None" when the statements ran, else the exception's description.
    std::string exec(const std::string& statements) {
        return DescribeResult(PyRun_String(statements.c_str(), Py_file_input, globals_, globals_));
    }
    // The value itself (a new reference), or null with the error set.
    PyObject* evalObject(const std::string& expression) {
        return PyRun_String(expression.c_str(), Py_eval_input, globals_, globals_);
    }
    std::string eval(const std::string& expression) {
        return DescribeResult(PyRun_String(expression.c_str(), Py_eval_input, globals_, globals_));
    }
    // Lets go of everything the script made, so that modules can end before the namespace does.
    void clear() {
        PyDict_Clear(globals_);
        PyDict_SetItemString(globals_, "__builtins__", PyEval_GetBuiltins());
    }

private:
    PyObject* globals_;
};

}  // namespace bm::test
