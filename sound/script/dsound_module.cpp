/*
 * Defines the Python module DSound, through which scripts make buffers and streams and read or set
 * the two volumes. CreateDSoundModule stores pointers to the engine, the storage and the sound
 * settings in the module's state, and the module functions take them from there. Sound objects
 * reach the same state through their type, by way of EngineOfSoundObject. A volume change goes to
 * the engine and the settings bytes, and for music also to the driver.
 */
#include "sound/script/dsound_module.h"

#include "core/script_args.h"
#include "core/script_format.h"
#include "core/script_module.h"
#include "core/settings_layout.h"
#include "sound/script/dsound_state.h"

namespace bm::sound {

namespace {

// Must not be below kPolicyCount of the buffer type: PlayAt takes values from there on as a
// request for the engine's default.
constexpr std::uint32_t ReUseDef = 3;

constexpr core::ModuleConstant kConstants[] = {
    {"VolTypeSnd", VolTypeSnd}, {"VolTypeMus", VolTypeMus}, {"ReUseTime", ReUseTime},
    {"ReUseVol", ReUseVol},     {"ReUseNone", ReUseNone},   {"ReUseDef", ReUseDef},
};

PyObject* BuffMake(PyObject* module, PyObject* args) {
    std::string name;
    std::int32_t voices = 1;
    std::uint32_t type = VolTypeSnd;
    // The type is not checked here as VolGet and VolSet do; a buffer with an unknown one plays at
    // the effects level through LevelForType.
    if (!core::ParseScriptArgs(args, "s|ll:sound buff new", &name, &voices, &type)) return nullptr;
    return MakeSoundBuff(module, name, voices, type);
}

PyObject* StreamMake(PyObject* module, PyObject* args) {
    std::string name;
    std::uint32_t type = VolTypeMus;
    if (!core::ParseScriptArgs(args, "s|l:sound stream new", &name, &type)) return nullptr;
    return MakeSoundStream(module, name, type);
}

bool CheckVolumeType(int type) {
    // The cast lets one comparison reject both ends: -1 becomes 4294967295, which is above any
    // valid type.
    if (static_cast<unsigned>(type) < kVolumeTypeCount) return true;
    PyErr_SetString(PyExc_ValueError, "vol type not valid");
    return false;
}

PyObject* VolGet(PyObject* module, PyObject* args) {
    int type = 0;
    // CheckVolumeType runs only when parsing succeeded, and each sets its own exception, so
    // returning null is enough.
    if (!core::ParseScriptArgs(args, "i:get vol", &type) || !CheckVolumeType(type)) return nullptr;
    return PyLong_FromLong(DSoundStateOf(module).engine->volumeLevel(static_cast<std::uint32_t>(type)));
}

// The settings bytes keep the low 8 bits; they are saved with the other settings.
PyObject* VolSet(PyObject* module, PyObject* args) {
    int type = 0;
    int level = 0;
    if (!core::ParseScriptArgs(args, "ii:vol set", &type, &level) || !CheckVolumeType(type)) return nullptr;
    DSoundState& state = DSoundStateOf(module);
    SoundEngine& engine = *state.engine;
    engine.setVolumeLevel(static_cast<std::uint32_t>(type), level);
    // The engine has been given the full level, while the byte wraps: 300 is stored as 44.
    const auto settingsByte = static_cast<std::uint8_t>(level & 0xFF);
    if (type == VolTypeSnd) {
        (*state.soundSettings)[core::kSoundEffectsVolumeOffset] = settingsByte;
    } else {
        const OutputDriver* driver = engine.driver();
        // Music needs this push to the driver; effects do not, since Play reads their level anew
        // for each sound. Without a driver the setting is still stored below.
        if (driver) driver->setStreamVolume(engine.driverState(), level, level);
        (*state.soundSettings)[core::kSoundMusicVolumeOffset] = settingsByte;
    }
    Py_RETURN_NONE;
}

PyObject* VolMaxGet(PyObject*, PyObject*) { return PyLong_FromLong(kSoundVolumeMax); }

PyMethodDef kFunctions[] = {
    {"BuffMake", BuffMake, METH_VARARGS, nullptr},   {"StreamMake", StreamMake, METH_VARARGS, nullptr},
    {"VolGet", VolGet, METH_VARARGS, nullptr},       {"VolSet", VolSet, METH_VARARGS, nullptr},
    {"VolMaxGet", VolMaxGet, METH_NOARGS, nullptr},  {nullptr, nullptr, 0, nullptr},
};

using TypeEntry = core::ModuleType<DSoundState>;

constexpr TypeEntry kTypes[] = {
    {&kSoundBuffSpec, &DSoundState::buffType, "DSoundBuff"},
    {&kSoundStreamSpec, &DSoundState::streamType, "DSoundStream"},
};

using Types = core::ModuleTypeTable<kTypes>;

// Python expects 0 for success and -1 with an exception set; the constants are skipped when adding
// the types fails.
int Exec(PyObject* module) { return Types::AddTypes(module) && core::AddConstants(module, kConstants) ? 0 : -1; }

PyModuleDef_Slot kSlots[] = {
    {Py_mod_exec, reinterpret_cast<void*>(Exec)},
    {0, nullptr},
};

}  // namespace

// The state lives in each module object, m_size bytes of it, and the type table supplies the
// collector hooks for the type references held there.
PyModuleDef kDSoundModuleDef = {
    .m_base = PyModuleDef_HEAD_INIT,
    .m_name = "DSound",
    .m_doc = nullptr,
    .m_size = sizeof(DSoundState),
    .m_methods = kFunctions,
    .m_slots = kSlots,
    .m_traverse = Types::Traverse,
    .m_clear = Types::Clear,
    .m_free = Types::Free,
};

DSoundState& DSoundStateOf(PyObject* module) { return core::ModuleStateOf<DSoundState>(module); }

SoundEngine& EngineOfSoundObject(PyObject* object) {
    // The type holds its module, and every object holds its type, so the module and the engine
    // in its state are there, also for an object the collector frees after its module ended.
    PyObject* module = PyType_GetModuleByDef(Py_TYPE(object), &kDSoundModuleDef);
    return *DSoundStateOf(module).engine;
}

// An unknown type takes the fallback's level, so a type given by a script never reaches
// volumeLevel out of range.
std::int32_t LevelForType(const SoundEngine& engine, std::uint8_t volumeType, std::uint32_t fallbackType) {
    return engine.volumeLevel(volumeType < kVolumeTypeCount ? volumeType : fallbackType);
}

// Returns null in every case, so a caller can return its result directly. If the name cannot be
// turned into text, no ValueError is raised here.
PyObject* RaiseWithName(const char* format, const std::string& name) {
    PyObject* shown = core::Latin1Text(name.data(), static_cast<Py_ssize_t>(name.size()));
    if (shown) {
        PyErr_Format(PyExc_ValueError, format, shown);
        // Released only after PyErr_Format has built the message, as %U merely borrows the object.
        Py_DECREF(shown);
    }
    return nullptr;
}

PyObject* CreateDSoundModule(SoundEngine& engine, const core::Storage& storage, core::SoundSettings& soundSettings) {
    return core::MakeScriptModule(kDSoundModuleDef, [&](PyObject* module) {
        DSoundState& state = DSoundStateOf(module);
        // Only addresses are kept, so all three must outlive the module and also its sound
        // objects, whose deallocation still asks for the engine.
        state.engine = &engine;
        state.storage = &storage;
        state.soundSettings = &soundSettings;
    });
}

}  // namespace bm::sound
