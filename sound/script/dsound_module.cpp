#include "sound/script/dsound_module.h"

#include "core/script_args.h"
#include "core/settings_layout.h"
#include "sound/script/dsound_state.h"

namespace bm::sound {

namespace {

constexpr std::uint32_t ReUseDef = 3;

struct IntConstant {
    const char* name;
    long value;
};

constexpr IntConstant kConstants[] = {
    {"VolTypeSnd", VolTypeSnd}, {"VolTypeMus", VolTypeMus}, {"ReUseTime", ReUseTime},
    {"ReUseVol", ReUseVol},     {"ReUseNone", ReUseNone},   {"ReUseDef", ReUseDef},
};

PyObject* BuffMake(PyObject* module, PyObject* args) {
    PyObject* nameArg = nullptr;
    PyObject* voicesArg = nullptr;
    PyObject* typeArg = nullptr;
    if (!PyArg_ParseTuple(args, "O|OO:sound buff new", &nameArg, &voicesArg, &typeArg)) return nullptr;
    std::string name;
    std::int32_t voices = 1;
    std::uint32_t type = VolTypeSnd;
    if (!host::ArgBytes(nameArg, "sound buff new", 1, false, name)) return nullptr;
    if (voicesArg && !host::ArgLong32(voicesArg, "sound buff new", 2, voices)) return nullptr;
    if (typeArg && !host::ArgLong32(typeArg, "sound buff new", 3, type)) return nullptr;
    return MakeSoundBuff(module, name, voices, type);
}

PyObject* StreamMake(PyObject* module, PyObject* args) {
    PyObject* nameArg = nullptr;
    PyObject* typeArg = nullptr;
    if (!PyArg_ParseTuple(args, "O|O:sound buff new", &nameArg, &typeArg)) return nullptr;
    std::string name;
    std::uint32_t type = VolTypeMus;
    if (!host::ArgBytes(nameArg, "sound buff new", 1, false, name)) return nullptr;
    if (typeArg && !host::ArgLong32(typeArg, "sound buff new", 2, type)) return nullptr;
    return MakeSoundStream(module, name, type);
}

bool CheckVolumeType(int type) {
    if (static_cast<unsigned>(type) < kVolumeTypeCount) return true;
    PyErr_SetString(PyExc_ValueError, "vol type not valid");
    return false;
}

PyObject* VolGet(PyObject* module, PyObject* args) {
    PyObject* typeArg = nullptr;
    int type = 0;
    if (!PyArg_ParseTuple(args, "O:get vol", &typeArg)) return nullptr;
    if (!host::ArgInt(typeArg, "get vol", 1, type) || !CheckVolumeType(type)) return nullptr;
    return PyLong_FromLong(DSoundStateOf(module).engine->volumeLevel(static_cast<std::uint32_t>(type)));
}

// The settings bytes keep the low 8 bits; they are saved with the other settings.
PyObject* VolSet(PyObject* module, PyObject* args) {
    PyObject* typeArg = nullptr;
    PyObject* levelArg = nullptr;
    int type = 0;
    int level = 0;
    if (!PyArg_ParseTuple(args, "OO:vol set", &typeArg, &levelArg)) return nullptr;
    if (!host::ArgInt(typeArg, "vol set", 1, type) || !host::ArgInt(levelArg, "vol set", 2, level)) return nullptr;
    if (!CheckVolumeType(type)) return nullptr;
    DSoundState& state = DSoundStateOf(module);
    SoundEngine& engine = *state.engine;
    engine.setVolumeLevel(static_cast<std::uint32_t>(type), level);
    const auto settingsByte = static_cast<std::uint8_t>(level & 0xFF);
    if (type == VolTypeSnd) {
        (*state.soundSettings)[host::kSoundEffectsVolumeOffset] = settingsByte;
    } else {
        const OutputDriver* driver = engine.driver();
        if (driver && driver->setStreamVolume) driver->setStreamVolume(engine.driverState(), level, level);
        (*state.soundSettings)[host::kSoundMusicVolumeOffset] = settingsByte;
    }
    Py_RETURN_NONE;
}

PyObject* VolMaxGet(PyObject*, PyObject*) { return PyLong_FromLong(kSoundVolumeMax); }

PyMethodDef kFunctions[] = {
    {"BuffMake", BuffMake, METH_VARARGS, nullptr},   {"StreamMake", StreamMake, METH_VARARGS, nullptr},
    {"VolGet", VolGet, METH_VARARGS, nullptr},       {"VolSet", VolSet, METH_VARARGS, nullptr},
    {"VolMaxGet", VolMaxGet, METH_NOARGS, nullptr},  {nullptr, nullptr, 0, nullptr},
};

int ModuleTraverse(PyObject* module, visitproc visit, void* arg) {
    auto* state = static_cast<DSoundState*>(PyModule_GetState(module));
    if (!state) return 0;
    Py_VISIT(state->buffType);
    Py_VISIT(state->streamType);
    return 0;
}

int ModuleClear(PyObject* module) {
    auto* state = static_cast<DSoundState*>(PyModule_GetState(module));
    if (!state) return 0;
    Py_CLEAR(state->buffType);
    Py_CLEAR(state->streamType);
    return 0;
}

void ModuleFree(void* module) { ModuleClear(static_cast<PyObject*>(module)); }

bool AddType(PyObject* module, PyType_Spec& spec, const char* exposedName, PyObject* DSoundState::*field) {
    PyObject* type = PyType_FromModuleAndSpec(module, &spec, nullptr);
    if (!type) return false;
    DSoundStateOf(module).*field = type;
    return PyModule_AddObjectRef(module, exposedName, type) == 0;
}

bool AddConstants(PyObject* module) {
    for (const IntConstant& constant : kConstants) {
        if (PyModule_AddIntConstant(module, constant.name, constant.value) < 0) return false;
    }
    return true;
}

}  // namespace

PyModuleDef kDSoundModuleDef = {
    PyModuleDef_HEAD_INIT, "DSound", nullptr, sizeof(DSoundState), kFunctions, nullptr,
    ModuleTraverse,        ModuleClear, ModuleFree,
};

DSoundState& DSoundStateOf(PyObject* module) { return *static_cast<DSoundState*>(PyModule_GetState(module)); }

SoundEngine& EngineOfSoundObject(PyObject* object) {
    // The type holds its module, and every object holds its type, so the module is there.
    PyObject* module = PyType_GetModuleByDef(Py_TYPE(object), &kDSoundModuleDef);
    return *DSoundStateOf(module).engine;
}

std::int32_t LevelForType(const SoundEngine& engine, std::uint8_t volumeType, std::uint32_t fallbackType) {
    return engine.volumeLevel(volumeType < kVolumeTypeCount ? volumeType : fallbackType);
}

PyObject* RaiseWithName(const char* format, const std::string& name) {
    PyObject* shown = host::Latin1Text(name.data(), static_cast<Py_ssize_t>(name.size()));
    if (shown) {
        PyErr_Format(PyExc_ValueError, format, shown);
        Py_DECREF(shown);
    }
    return nullptr;
}

PyObject* CreateDSoundModule(SoundEngine& engine, const host::Storage& storage, host::SoundSettings& soundSettings) {
    PyObject* module = PyModule_Create(&kDSoundModuleDef);
    if (!module) return nullptr;
    DSoundState& state = DSoundStateOf(module);
    state.engine = &engine;
    state.storage = &storage;
    state.soundSettings = &soundSettings;
    if (!AddType(module, kSoundBuffSpec, "DSoundBuff", &DSoundState::buffType) ||
        !AddType(module, kSoundStreamSpec, "DSoundStream", &DSoundState::streamType) || !AddConstants(module)) {
        Py_DECREF(module);
        return nullptr;
    }
    return module;
}

}  // namespace bm::sound
