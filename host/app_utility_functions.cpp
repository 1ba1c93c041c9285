// The App module's utilities: random numbers, the checksum, the scripts' registry values, raw
// archive files, the user's data folder and key characters.
#include <algorithm>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "host/app_host.h"
#include "host/app_module_state.h"
#include "host/host_checksum.h"
#include "host/key_translation.h"
#include "platform/little_endian.h"
#include "host/random_generator.h"
#include "core/script_format.h"
#include "host/settings.h"

namespace bm::host {

namespace {

constexpr std::uint8_t kPerUserDefault = 1;

// The random functions here all draw from the one state in the host, one draw per successful call.
// An added or dropped draw therefore changes the results of every later call, whichever function
// makes it.
std::uint32_t Draw(PyObject* module) { return RandomDraw(AppHostOf(module).randomState); }

// A view and not a copy, so the string must stay alive and unchanged while the span is in use.
std::span<const std::uint8_t> BytesOf(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

PyObject* RandList(PyObject* module, PyObject* args) {
    PyObject* container = nullptr;
    if (!core::ParseScriptArgs(args, "O:Rand list", &container)) return nullptr;
    const bool isList = PyList_Check(container);
    if (!isList && !PyTuple_Check(container)) {
        PyErr_SetString(PyExc_ValueError, "obj are not coinainer");
        return nullptr;
    }
    const Py_ssize_t size = isList ? PyList_GET_SIZE(container) : PyTuple_GET_SIZE(container);
    if (size == 0) {
        PyErr_SetString(PyExc_ValueError, isList ? "empty list" : "empty tuple");
        return nullptr;
    }
    // Below 2^17 whatever the size, and below the size when the product does not wrap.
    const auto index = static_cast<Py_ssize_t>(RandomBelow(Draw(module), static_cast<std::uint32_t>(size)));
    return Py_NewRef(isList ? PyList_GET_ITEM(container, index) : PyTuple_GET_ITEM(container, index));
}

// RandLim and its alias are functions of their own only so that argument errors name what the
// script called; the same for RandFLim.
PyObject* IntBelow(PyObject* module, PyObject* args, core::ScriptFormat<std::uint32_t*> format) {
    std::uint32_t limit = 0;
    if (!core::ParseScriptArgs(args, format, &limit)) return nullptr;
    return PyLong_FromLong(static_cast<std::int32_t>(RandomBelow(Draw(module), limit)));
}
PyObject* RandLim(PyObject* module, PyObject* args) { return IntBelow(module, args, "l:RandLim"); }
PyObject* RandLimit(PyObject* module, PyObject* args) { return IntBelow(module, args, "l:RandLimit"); }

PyObject* RandRange(PyObject* module, PyObject* args) {
    std::int32_t from = 0;
    std::int32_t to = 0;
    if (!core::ParseScriptArgs(args, "ll:RandRange", &from, &to)) return nullptr;
    return PyLong_FromLong(RandomBetween(Draw(module), from, to));
}

PyObject* RandBool(PyObject* module, PyObject*) { return PyBool_FromLong(RandomBool(Draw(module))); }

PyObject* FloatBelow(PyObject* module, PyObject* args, core::ScriptFormat<float*> format) {
    float limit = 0;
    if (!core::ParseScriptArgs(args, format, &limit)) return nullptr;
    return PyFloat_FromDouble(RandomFloatBelow(Draw(module), limit));
}
PyObject* RandFLim(PyObject* module, PyObject* args) { return FloatBelow(module, args, "f:RandFLim"); }
PyObject* RandFLimit(PyObject* module, PyObject* args) { return FloatBelow(module, args, "f:RandFLimit"); }

// Its argument errors carry the name "RandFLim", as the scripts have always seen them.
PyObject* RandFRange(PyObject* module, PyObject* args) {
    float from = 0;
    float to = 0;
    if (!core::ParseScriptArgs(args, "ff:RandFLim", &from, &to)) return nullptr;
    return PyFloat_FromDouble(RandomFloatBetween(Draw(module), from, to));
}

PyObject* CrcCalc(PyObject*, PyObject* args) {
    std::string bytes;
    if (!core::ParseScriptArgs(args, "s#:CrcCalc", &bytes)) return nullptr;
    return PyLong_FromLong(static_cast<std::int32_t>(HostChecksum(BytesOf(bytes))));
}

// The settings key under the root the per-user flag picks, opened with creation; null when the
// root refuses, and the caller then quietly does nothing.
platform::Registry* OpenScriptKey(PyObject* module, std::uint8_t perUser) {
    platform::Registry& registry = AppHostOf(module).platform.registry(
        perUser != 0 ? platform::RegistryRoot::CurrentUser : platform::RegistryRoot::LocalMachine);
    // The getters come through here too, so reading a value also asks for the key to be created.
    return registry.createKey(kSettingsKey) ? &registry : nullptr;
}

// Failures of the registry are quiet, except a value too large for the settings file to hold
// beside the others: stored, it would cost the player every setting at the next start, so the
// script is told. False with the exception set then.
bool SetScriptValue(PyObject* module, const char* function, const std::string& name, std::uint8_t perUser,
                    const platform::RegistryValue& value) {
    platform::Registry* registry = OpenScriptKey(module, perUser);
    if (!registry || registry->set(kSettingsKey, name, value) != platform::RegistryWrite::TooLarge) return true;
    PyErr_Format(PyExc_ValueError, "%s: a value of %zu bytes does not fit in the settings file", function,
                 value.bytes.size());
    return false;
}

// The arguments both getters take: a value name, an optional default and an optional flag.
struct ValueQuery {
    std::string name;
    PyObject* fallback = nullptr;
    std::uint8_t perUser = kPerUserDefault;

    bool parse(PyObject* args, core::ScriptFormat<std::string*, PyObject**, std::uint8_t*> format) {
        return core::ParseScriptArgs(args, format, &name, &fallback, &perUser);
    }
    // Non-empty raw bytes of the value, or nothing.
    std::optional<std::vector<std::uint8_t>> read(PyObject* module) const {
        platform::Registry* registry = OpenScriptKey(module, perUser);
        if (!registry) return std::nullopt;
        auto value = registry->query(kSettingsKey, name);
        if (!value || value->bytes.empty()) return std::nullopt;
        return std::move(value->bytes);
    }
    PyObject* fallbackResult() const { return fallback ? Py_NewRef(fallback) : Py_NewRef(Py_None); }
};

PyObject* RCfgStrSet(PyObject* module, PyObject* args) {
    std::string name;
    std::string text;
    std::uint8_t perUser = kPerUserDefault;
    if (!core::ParseScriptArgs(args, "ss#|b:RCfgStrSet", &name, &text, &perUser)) return nullptr;
    platform::RegistryValue value{platform::RegistryType::String, {text.begin(), text.end()}};
    // A string value of no bytes reads back as missing, so the empty string is stored as one zero byte.
    if (value.bytes.empty()) value.bytes.push_back(0);
    if (!SetScriptValue(module, "RCfgStrSet", name, perUser, value)) return nullptr;
    Py_RETURN_NONE;
}

PyObject* RCfgStrGet(PyObject* module, PyObject* args) {
    ValueQuery query;
    if (!query.parse(args, "s|Ob:RCfgStrGet")) return nullptr;
    auto bytes = query.read(module);
    if (!bytes) return query.fallbackResult();
    // Returns bytes, not text, and does not look at the value's type. A number 1 written by
    // RCfgIntSet would read here as the four bytes 1, 0, 0, 0.
    return PyBytes_FromStringAndSize(reinterpret_cast<const char*>(bytes->data()),
                                     static_cast<Py_ssize_t>(bytes->size()));
}

PyObject* RCfgIntSet(PyObject* module, PyObject* args) {
    std::string name;
    std::uint32_t number = 0;
    std::uint8_t perUser = kPerUserDefault;
    if (!core::ParseScriptArgs(args, "sl|b:RCfgIntSet", &name, &number, &perUser)) return nullptr;
    platform::RegistryValue value{platform::RegistryType::Dword, std::vector<std::uint8_t>(4)};
    platform::StoreLe32(value.bytes.data(), number);
    if (!SetScriptValue(module, "RCfgIntSet", name, perUser, value)) return nullptr;
    Py_RETURN_NONE;
}

PyObject* RCfgIntGet(PyObject* module, PyObject* args) {
    ValueQuery query;
    if (!query.parse(args, "s|Ob:RCfgIntGet")) return nullptr;
    auto bytes = query.read(module);
    if (!bytes || bytes->size() > 4) return query.fallbackResult();
    // A shorter value fills the low bytes.
    std::uint8_t word[4] = {};
    std::copy(bytes->begin(), bytes->end(), word);
    return PyLong_FromLong(static_cast<std::int32_t>(platform::LoadLe32(word)));
}

PyObject* StgLoadStr(PyObject* module, PyObject* args) {
    std::string path;
    if (!core::ParseScriptArgs(args, "s:StgLoadStr", &path)) return nullptr;
    core::StorageFile file;
    if (!AppHostOf(module).storage.locate(path, true, file)) Py_RETURN_NONE;
    return PyBytes_FromStringAndSize(reinterpret_cast<const char*>(file.data), file.size);
}

// The folder is named in the file system's encoding, so the scripts can open files inside it.
PyObject* DirCommonGet(PyObject* module, PyObject*) {
    std::string folder = AppHostOf(module).platform.dataHome();
    if (folder.empty()) Py_RETURN_NONE;
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    folder += '/';
    folder += AppHostOf(module).identity.dataFolder;
    // An existing folder is fine; one that cannot be made shows when the scripts write to it.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return PyUnicode_DecodeFSDefaultAndSize(folder.data(), static_cast<Py_ssize_t>(folder.size()));
}

PyObject* VKeyToChar(PyObject* module, PyObject* args) {
    std::uint8_t key = 0;
    if (!core::ParseScriptArgs(args, "b:vk to char", &key)) return nullptr;
    const WindowHost& window = AppHostOf(module).window;
    platform::GameWindow* gameWindow = window.window.get();
    const bool capsLock = gameWindow && gameWindow->capsLockOn();
    LayoutCharacter layout = UsLayoutCharacter;
    if (gameWindow) {
        layout = [gameWindow](std::uint8_t virtualKey, bool shift, bool altGr) {
            return gameWindow->layoutCharacter(virtualKey, shift, altGr);
        };
    }
    if (auto character = VirtualKeyToChar(key, window.input.keys, capsLock, layout)) return PyLong_FromLong(*character);
    Py_RETURN_NONE;
}

}  // namespace

PyMethodDef kAppUtilityMethods[] = {
    {"RandList", RandList, METH_VARARGS, nullptr},
    {"RandLim", RandLim, METH_VARARGS, nullptr},
    {"RandLimit", RandLimit, METH_VARARGS, nullptr},
    {"RandRange", RandRange, METH_VARARGS, nullptr},
    {"RandBool", RandBool, METH_NOARGS, nullptr},
    {"RandFLim", RandFLim, METH_VARARGS, nullptr},
    {"RandFLimit", RandFLimit, METH_VARARGS, nullptr},
    {"RandFRange", RandFRange, METH_VARARGS, nullptr},
    {"CrcCalc", CrcCalc, METH_VARARGS, nullptr},
    {"RCfgStrSet", RCfgStrSet, METH_VARARGS, nullptr},
    {"RCfgStrGet", RCfgStrGet, METH_VARARGS, nullptr},
    {"RCfgIntSet", RCfgIntSet, METH_VARARGS, nullptr},
    {"RCfgIntGet", RCfgIntGet, METH_VARARGS, nullptr},
    {"StgLoadStr", StgLoadStr, METH_VARARGS, nullptr},
    {"DirCommonGet", DirCommonGet, METH_NOARGS, nullptr},
    {"VKeyToChar", VKeyToChar, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace bm::host
