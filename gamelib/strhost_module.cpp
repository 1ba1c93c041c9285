/*
 * Exposes a localized string table to scripts as the module "StrHost". Each method parses its
 * arguments, reaches the table through the storage pointer kept in the module's state, and turns
 * the bytes it finds into Latin-1 text. ModInit loads a table and picks its language, the lookups
 * then read from that table, and ModFInit closes it. Failures reach the script as ValueError,
 * while the detailed reason for a failed load goes to the load report.
 */
#include "gamelib/strhost_module.h"

#include <string>

#include "core/load_report.h"
#include "core/script_args.h"
#include "core/script_format.h"
#include "core/script_module.h"
#include "core/storage.h"

namespace bm::gamelib {

namespace {

// Per-module state, so that nothing of one interpreter run lives in globals.
struct StrHostState {
    // Not owned. CreateStrHostModule sets it, and StorageOf dereferences it without a null check,
    // so it must be set before any method runs.
    core::Storage* storage;
};

core::Storage& StorageOf(PyObject* module) {
    return *core::ModuleStateOf<StrHostState>(module).storage;
}

core::StringTable& TableOf(PyObject* module) { return StorageOf(module).strings(); }

std::span<const std::uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

PyObject* Text(std::span<const std::uint8_t> bytes) {
    return core::Latin1Text(reinterpret_cast<const char*>(bytes.data()), static_cast<Py_ssize_t>(bytes.size()));
}

PyObject* Text(std::string_view text) { return core::Latin1Text(text.data(), static_cast<Py_ssize_t>(text.size())); }

// Raises ValueError from a format whose one %U placeholder takes the bytes as Latin-1 text.
PyObject* RaiseWithBytes(const char* format, const std::string& bytes) {
    // %U needs a Python string object, so the bytes are wrapped in a temporary one, released once
    // the message is built.
    PyObject* shown = Text(std::string_view(bytes));
    if (shown) {
        PyErr_Format(PyExc_ValueError, format, shown);
        Py_DECREF(shown);
    }
    return nullptr;
}

// Why a table did not load: not found, not a table, or without the language asked for.
std::string WhyNoTable(const core::Storage& storage, const std::string& file, const std::string& language) {
    // Repeats the load step by step on a separate table, so the diagnosis leaves the storage's own
    // table alone.
    core::StorageFile found;
    if (!storage.locate(file, false, found)) return storage.describeMiss({file}, false);
    core::StringTable probe;
    // An empty language name selects language 0, so a failure here means the bytes are at fault.
    // If this load succeeds, the requested name is the remaining cause.
    if (!probe.load(found.bytes(), {}))
        return "\"" + file + "\": damaged, not a string table whose entries lie inside its " +
               std::to_string(found.bytes().size()) + " bytes";
    return "\"" + file + "\" has no language \"" + language + "\"";
}

PyObject* ModInit(PyObject* module, PyObject* args) {
    std::string file;
    std::string language;
    if (!core::ParseScriptArgs(args, "s|s:ModInit", &file, &language)) return nullptr;
    // The current table is closed first, so a failed load leaves none.
    if (!StorageOf(module).loadStrings(file, language)) {
        // The script sees this short text; the file name and the cause go to the report below.
        PyErr_SetString(PyExc_ValueError, "can't init strings");
        core::ReportLoadFailure("StrHost.ModInit(\"" + file + "\")", WhyNoTable(StorageOf(module), file, language));
        return nullptr;
    }
    Py_RETURN_NONE;
}

PyObject* ModFInit(PyObject* module, PyObject*) {
    TableOf(module).close();
    Py_RETURN_NONE;
}

PyObject* StrGet(PyObject* module, PyObject* args) {
    std::string key;
    PyObject* fallback = nullptr;
    if (!core::ParseScriptArgs(args, "s#|O:StrGet", &key, &fallback)) return nullptr;
    if (auto text = TableOf(module).text(Bytes(key))) return Text(*text);
    // The caller receives its own reference to the fallback. A fallback of None is returned too,
    // since the test is for a null pointer, meaning the argument was left out.
    if (fallback) return Py_NewRef(fallback);
    return RaiseWithBytes("str \"%U\" not found", key);
}

PyObject* LangIdSet(PyObject* module, PyObject* args) {
    std::string name;
    if (!core::ParseScriptArgs(args, "s:LangIdSet", &name)) return nullptr;
    if (!TableOf(module).selectLanguage(name)) return RaiseWithBytes("Not valid lang : %U", name);
    Py_RETURN_NONE;
}

PyObject* LangNumb(PyObject* module, PyObject*) {
    return PyLong_FromUnsignedLong(TableOf(module).languageCount());
}

PyObject* LangNameGet(PyObject* module, PyObject* args) {
    int id = 0;
    if (!core::ParseScriptArgs(args, "i:lang name", &id)) return nullptr;
    // The cast turns a negative id into a large index, -1 into 4294967295; the error message still
    // shows the number the script passed.
    auto name = TableOf(module).languageName(static_cast<std::uint32_t>(id));
    if (!name) {
        PyErr_Format(PyExc_ValueError, "lang id %d not valid", id);
        return nullptr;
    }
    return Text(*name);
}

PyObject* LangCurrNameGet(PyObject* module, PyObject*) { return Text(TableOf(module).currentLanguageName()); }

PyMethodDef kMethods[] = {
    {"ModInit", ModInit, METH_VARARGS, nullptr},
    {"ModFInit", ModFInit, METH_NOARGS, nullptr},
    {"StrGet", StrGet, METH_VARARGS, nullptr},
    {"LangIdSet", LangIdSet, METH_VARARGS, nullptr},
    {"LangNumb", LangNumb, METH_NOARGS, nullptr},
    {"LangNameGet", LangNameGet, METH_VARARGS, nullptr},
    {"LangCurrNameGet", LangCurrNameGet, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

// The positive m_size gives each module object its own StrHostState block.
PyModuleDef kModule = {
    .m_base = PyModuleDef_HEAD_INIT,
    .m_name = "StrHost",
    .m_doc = nullptr,
    .m_size = sizeof(StrHostState),
    .m_methods = kMethods,
    .m_slots = nullptr,
    .m_traverse = nullptr,
    .m_clear = nullptr,
    .m_free = nullptr,
};

}  // namespace

PyObject* CreateStrHostModule(core::Storage& storage) {
    return core::MakeScriptModule(kModule, [&storage](PyObject* module) {
        core::ModuleStateOf<StrHostState>(module).storage = &storage;
    });
}

}  // namespace bm::gamelib
