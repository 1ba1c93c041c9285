#include "host/custom_import.h"

#include <marshal.h>

#include <array>
#include <string>

#include "core/script_args.h"
#include "core/script_format.h"
#include "core/script_module.h"
#include "core/storage.h"
#include "core/storage_path.h"
#include "host/script_compiler.h"
#include "host/script_traceback.h"

namespace bm::host {

namespace {

// Compiled module files carry the interpreter's header before the marshalled code.
constexpr std::size_t kCompiledHeaderSize = 16;

// Counterparts of the modules the scripts may import without the archives, besides
// sys.builtin_module_names.
constexpr std::array<const char*, 19> kInterpreterModules{
    "math", "cmath", "struct", "time", "itertools", "operator", "gc", "errno", "signal", "marshal",
    "_weakref", "_sre", "io", "pickle", "builtins", "posix", "imp", "importlib", "sys"};

struct ImporterState {
    core::Storage* storage;
    PyObject* interpreterImport;  // the interpreter's own __import__
    PyObject* gameModules;        // names of the modules loaded from the archives
    PyObject* sourceLines;        // file name of each game module -> its source lines
    std::string* lastTraceback;   // the text of the last traceback printed
    PyObject* modulesAtStart;     // names in the module table when the game began; null before
};

ImporterState* StateOf(PyObject* module) { return &core::ModuleStateOf<ImporterState>(module); }

int ImporterTraverse(PyObject* module, visitproc visit, void* arg) {
    ImporterState* state = StateOf(module);
    if (!state) return 0;
    Py_VISIT(state->interpreterImport);
    Py_VISIT(state->gameModules);
    Py_VISIT(state->sourceLines);
    Py_VISIT(state->modulesAtStart);
    return 0;
}

int ImporterClear(PyObject* module) {
    ImporterState* state = StateOf(module);
    if (!state) return 0;
    Py_CLEAR(state->interpreterImport);
    Py_CLEAR(state->gameModules);
    Py_CLEAR(state->sourceLines);
    Py_CLEAR(state->modulesAtStart);
    return 0;
}

void ImporterFree(void* module) { ImporterClear(static_cast<PyObject*>(module)); }

bool IsInterpreterModule(const std::string& name) {
    for (const char* candidate : kInterpreterModules) {
        if (name == candidate) return true;
    }
    PyObject* builtinNames = PySys_GetObject("builtin_module_names");  // borrowed
    if (!builtinNames || !PyTuple_Check(builtinNames)) return false;
    for (Py_ssize_t i = 0; i < PyTuple_GET_SIZE(builtinNames); ++i) {
        PyObject* item = PyTuple_GET_ITEM(builtinNames, i);
        if (PyUnicode_Check(item) && PyUnicode_CompareWithASCIIString(item, name.c_str()) == 0) return true;
    }
    return false;
}

// An import made from library code: its globals belong to a module that neither is __main__
// nor came from the archives.
bool IsLibraryCaller(ImporterState* state, PyObject* globals) {
    if (!globals || !PyDict_Check(globals)) return false;
    PyObject* caller = PyDict_GetItemString(globals, "__name__");  // borrowed
    if (!caller || !PyUnicode_Check(caller)) return false;
    if (PyUnicode_CompareWithASCIIString(caller, "__main__") == 0) return false;
    return PySet_Contains(state->gameModules, caller) == 0;
}

// What the module table may answer for the game: its own modules, those it may import without
// the archives, and what the table held when the game began (the interpreter's start-up modules
// and the host's). The interpreter's library loads more for itself later (to compile a folder's
// source, print a traceback); the game sees none of those, so it imports the same from a
// folder as packed. Before the game begins, the host's own imports see the whole table.
bool VisibleToGame(ImporterState* state, PyObject* nameObject, const std::string& name) {
    return !state->modulesAtStart || PySet_Contains(state->modulesAtStart, nameObject) == 1 ||
           PySet_Contains(state->gameModules, nameObject) == 1 || IsInterpreterModule(name);
}

// The code of a compiled module file; null (with no error) when it holds none.
PyObject* CompiledCode(const core::StorageFile& file) {
    if (file.size < kCompiledHeaderSize) return nullptr;
    PyObject* value = PyMarshal_ReadObjectFromString(reinterpret_cast<const char*>(file.dataAt(kCompiledHeaderSize)),
                                                     static_cast<Py_ssize_t>(file.size - kCompiledHeaderSize));
    if (value && PyCode_Check(value)) return value;
    Py_XDECREF(value);
    PyErr_Clear();
    return nullptr;
}

// The module's code under its source's name, with the lines its tracebacks show: the source's
// own for a source, none for compiled code. Null when a compiled file holds no code, or, with
// the error set, when a source does not compile.
PyObject* ModuleCode(ImporterState* state, const core::FoundFile& found) {
    // Named as the root stores it, the source's name beside a compiled file ("Lib/Helper.py"
    // for "Lib/Helper.pyo").
    const std::string sourceName = core::ScriptSourceName(found.storedPath);
    PyObject* fileName = core::Latin1Text(sourceName.data(), static_cast<Py_ssize_t>(sourceName.size()));
    if (!fileName) return nullptr;
    PyObject* lines = nullptr;
    PyObject* code = nullptr;
    if (found.isSource) {
        code = CompileSourceCode(found.file.bytes(), fileName, &lines);
    } else if ((code = CompiledCode(found.file)) != nullptr) {
        lines = PyList_New(0);
        if (!lines || !NameCodeFile(code, fileName)) Py_CLEAR(code);
    }
    if (code && !RememberSourceLines(state->sourceLines, fileName, lines)) Py_CLEAR(code);
    Py_XDECREF(lines);
    Py_DECREF(fileName);
    return code;
}

// Runs the first module the search list finds: in a folder, the source "<name>.py" beside a
// compiled name comes first. Only an exception raised by the module's own code, or a source's
// syntax error, reaches the importer's caller; anything else becomes "not found".
PyObject* ImportFromArchives(ImporterState* state, PyObject* nameObject, const std::string& name) {
    static constexpr std::array<const char*, 4> kSearchList{"%s.pyo", "%s.pyc", "Lib\\%s.pyo", "Lib\\%s.pyc"};
    PyObject* module = nullptr;
    bool executed = false;
    for (const char* pattern : kSearchList) {
        std::string fileName = pattern;
        fileName.replace(fileName.find("%s"), 2, name);
        core::FoundFile found;
        if (!state->storage->locateModule(fileName, found)) continue;
        PyObject* code = ModuleCode(state, found);
        executed = found.isSource && PyErr_Occurred() != nullptr;
        if (code) {
            if (found.isSource) fileName = core::ScriptSourceName(fileName);
            PyObject* path = core::Latin1Text(fileName.data(), static_cast<Py_ssize_t>(fileName.size()));
            if (path && PySet_Add(state->gameModules, nameObject) == 0) {
                executed = true;
                module = PyImport_ExecCodeModuleObject(nameObject, code, path, nullptr);
            }
            Py_XDECREF(path);
        }
        Py_XDECREF(code);
        break;
    }
    if (!module && !executed) {
        PyErr_Clear();
        PyErr_Format(PyExc_ImportError, "CustomImport: module \"%U\" not found", nameObject);
    }
    return module;
}

// sys.excepthook while the game runs: the traceback shows the game modules' own lines.
PyObject* ExceptHook(PyObject* self, PyObject* args) {
    PyObject* type = nullptr;
    PyObject* value = nullptr;
    PyObject* traceback = nullptr;
    if (!PyArg_ParseTuple(args, "OOO:excepthook", &type, &value, &traceback)) return nullptr;
    ImporterState* state = StateOf(self);
    PyObject* printed = PrintTracebackWithSourceLines(state->sourceLines, type, value, traceback);
    if (printed) *state->lastTraceback = TracebackText(type, value, traceback);
    return printed;
}

PyObject* Or(PyObject* given, PyObject* fallback) { return given ? given : fallback; }

PyObject* CustomImport(PyObject* self, PyObject* args, PyObject* kwargs) {
    static const char* keywords[] = {"name", "globals", "locals", "fromlist", "level", nullptr};
    std::string name;
    PyObject* globals = nullptr;
    PyObject* locals = nullptr;
    PyObject* fromlist = nullptr;
    PyObject* level = nullptr;
    if (!core::ParseScriptArgs(args, kwargs, "s|OOOO:custom import",
                               keywords, &name, &globals, &locals, &fromlist, &level))
        return nullptr;
    ImporterState* state = StateOf(self);

    // The interpreter's library imports for itself, packages and from-lists included.
    if (IsLibraryCaller(state, globals)) return PyObject_Call(state->interpreterImport, args, kwargs);

    PyObject* nameObject = core::Latin1Text(name.data(), static_cast<Py_ssize_t>(name.size()));
    if (!nameObject) return nullptr;
    PyObject* modules = PyImport_GetModuleDict();  // borrowed
    PyObject* loaded = PyDict_GetItemWithError(modules, nameObject);
    if (loaded && !VisibleToGame(state, nameObject, name)) loaded = nullptr;
    if (loaded || PyErr_Occurred()) {
        Py_XINCREF(loaded);
        Py_DECREF(nameObject);
        return loaded;
    }
    if (IsInterpreterModule(name)) {
        PyObject* zero = PyLong_FromLong(0);
        PyObject* result = PyObject_CallFunction(state->interpreterImport, "OOOOO", nameObject, Or(globals, Py_None),
                                                 Or(locals, Py_None), Or(fromlist, Py_None), Or(level, zero));
        Py_XDECREF(zero);
        if (!result) {
            Py_DECREF(nameObject);
            return nullptr;
        }
        Py_DECREF(result);
        loaded = PyDict_GetItemWithError(modules, nameObject);
        if (loaded) {
            Py_INCREF(loaded);
        } else if (!PyErr_Occurred()) {
            PyErr_Format(PyExc_ImportError, "customImport : builtin module %U not inited correctly", nameObject);
        }
        Py_DECREF(nameObject);
        return loaded;
    }
    PyObject* module = ImportFromArchives(state, nameObject, name);
    Py_DECREF(nameObject);
    return module;
}

PyMethodDef kImporterMethods[] = {
    {"__import__", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(CustomImport)),
     METH_VARARGS | METH_KEYWORDS, nullptr},
    {"excepthook", ExceptHook, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef kImporterModule = {
    .m_base = PyModuleDef_HEAD_INIT,
    .m_name = "_brightmine_import",
    .m_doc = nullptr,
    .m_size = sizeof(ImporterState),
    .m_methods = kImporterMethods,
    .m_slots = nullptr,
    .m_traverse = ImporterTraverse,
    .m_clear = ImporterClear,
    .m_free = ImporterFree,
};

}  // namespace

bool InstallCustomImport(core::Storage& storage, std::string& lastTraceback) {
    PyObject* importer = PyModule_Create(&kImporterModule);
    if (!importer) return false;
    ImporterState* state = StateOf(importer);
    state->storage = &storage;
    state->lastTraceback = &lastTraceback;
    PyObject* builtins = PyImport_AddModule("builtins");  // borrowed
    state->interpreterImport = builtins ? PyObject_GetAttrString(builtins, "__import__") : nullptr;
    state->gameModules = PySet_New(nullptr);
    state->sourceLines = PyDict_New();
    PyObject* function = PyObject_GetAttrString(importer, "__import__");
    PyObject* hook = PyObject_GetAttrString(importer, "excepthook");
    const bool ok = state->interpreterImport && state->gameModules && state->sourceLines && function && hook &&
                    PyObject_SetAttrString(builtins, "__import__", function) == 0 &&
                    PySys_SetObject("excepthook", hook) == 0;
    Py_XDECREF(function);
    Py_XDECREF(hook);
    Py_DECREF(importer);
    return ok;
}

bool RecordModulesAtGameStart() {
    PyObject* builtins = PyImport_AddModule("builtins");  // borrowed
    PyObject* hook = builtins ? PyObject_GetAttrString(builtins, "__import__") : nullptr;
    PyObject* importer = hook && PyCFunction_Check(hook) ? PyCFunction_GET_SELF(hook) : nullptr;  // borrowed
    ImporterState* state =
        importer && PyModule_Check(importer) && PyModule_GetDef(importer) == &kImporterModule ? StateOf(importer) : nullptr;
    const bool ok = state && !state->modulesAtStart && (state->modulesAtStart = PySet_New(PyImport_GetModuleDict()));
    Py_XDECREF(hook);
    return ok;
}

}  // namespace bm::host
