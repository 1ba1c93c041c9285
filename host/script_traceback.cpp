/*
 * Supplies linecache with the source lines of game modules and turns exceptions into printed or
 * plain text through the library's traceback module. RememberSourceLines stores a module's lines
 * in the registry dict as it arrives, and PrintTracebackWithSourceLines enters the whole registry
 * again just before printing. A false or null result leaves a Python error set for the caller,
 * whereas TracebackText clears the error and returns an empty string.
 */
#include "host/script_traceback.h"

namespace bm::host {

namespace {

// The interpreter's library, imported by its own importer: the archive importer serves game
// modules only.
PyObject* LibraryModule(const char* name) { return PyImport_ImportModuleLevel(name, nullptr, nullptr, nullptr, 0); }

// linecache's entry for lines that did not come from a file it could check: (size, no
// modification time, lines, name). Entries without a time are kept by linecache.checkcache.
bool EnterLines(PyObject* cache, PyObject* fileName, PyObject* lines) {
    // `lines` must be a real list, as PyList_GET_SIZE checks nothing. The size slot holds the
    // number of lines: three lines give (3, None, lines, fileName).
    PyObject* entry = Py_BuildValue("(nOOO)", PyList_GET_SIZE(lines), Py_None, lines, fileName);
    if (!entry) return false;
    const bool ok = PyDict_SetItem(cache, fileName, entry) == 0;
    Py_DECREF(entry);
    return ok;
}

// linecache.cache, a new reference.
PyObject* LineCache() {
    PyObject* linecache = LibraryModule("linecache");
    if (!linecache) return nullptr;
    PyObject* cache = PyObject_GetAttrString(linecache, "cache");
    Py_DECREF(linecache);
    // A script can rebind linecache.cache to any object, so the type is checked before the dict
    // calls rely on it.
    if (cache && !PyDict_Check(cache)) {
        Py_DECREF(cache);
        PyErr_SetString(PyExc_TypeError, "linecache.cache is not a dict");
        return nullptr;
    }
    return cache;
}

// Stops at the first entry that fails. PyDict_Next lends its references and needs a registry that
// does not change during the walk; the loop writes only to linecache's dict.
bool EnterAll(PyObject* registry) {
    PyObject* cache = LineCache();
    if (!cache) return false;
    Py_ssize_t position = 0;
    PyObject* fileName = nullptr;
    PyObject* lines = nullptr;
    bool ok = true;
    while (ok && PyDict_Next(registry, &position, &fileName, &lines)) ok = EnterLines(cache, fileName, lines);
    Py_DECREF(cache);
    return ok;
}

}  // namespace

bool RememberSourceLines(PyObject* registry, PyObject* fileName, PyObject* lines) {
    if (PyDict_SetItem(registry, fileName, lines) != 0) return false;
    // An empty list is only recorded here; its linecache entry is made when EnterAll walks the
    // registry.
    if (PyList_GET_SIZE(lines) == 0) return true;
    PyObject* cache = LineCache();
    if (!cache) return false;
    const bool ok = EnterLines(cache, fileName, lines);
    Py_DECREF(cache);
    return ok;
}

std::string TracebackText(PyObject* type, PyObject* value, PyObject* traceback) {
    PyObject* module = LibraryModule("traceback");
    // Each step runs only if the one before gave an object, so after a failure the rest stay null
    // and Py_XDECREF skips them. An absent traceback must be passed as Py_None, because a null
    // argument makes the call fail.
    PyObject* lines = module ? PyObject_CallMethod(module, "format_exception", "OOO", type, value, traceback) : nullptr;
    PyObject* empty = lines ? PyUnicode_FromString("") : nullptr;
    PyObject* joined = empty ? PyUnicode_Join(empty, lines) : nullptr;
    PyObject* ascii = joined ? PyUnicode_AsEncodedString(joined, "ascii", "backslashreplace") : nullptr;
    std::string text;
    if (ascii) text.assign(PyBytes_AS_STRING(ascii), static_cast<std::size_t>(PyBytes_GET_SIZE(ascii)));
    Py_XDECREF(ascii);
    Py_XDECREF(joined);
    Py_XDECREF(empty);
    Py_XDECREF(lines);
    Py_XDECREF(module);
    // This also drops an error that was pending on entry, so the exception has to be fetched into
    // the arguments first.
    PyErr_Clear();
    return text;
}

PyObject* PrintTracebackWithSourceLines(PyObject* registry, PyObject* type, PyObject* value, PyObject* traceback) {
    if (!EnterAll(registry)) return nullptr;
    PyObject* module = LibraryModule("traceback");
    if (!module) return nullptr;
    PyObject* result = PyObject_CallMethod(module, "print_exception", "OOO", type, value, traceback);
    Py_DECREF(module);
    return result;
}

}  // namespace bm::host
