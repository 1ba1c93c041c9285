/*
 * Gives scripts an object that loads a tracker module and plays it as a stereo stream. Open fills
 * the player's module; Start adds a renderer, a render block and a driver stream, which the
 * service thread fills through RefillFromModule. Teardown runs the other way: stream, renderer,
 * module, and the render block only with the object itself. The service thread reads the same
 * ModulePlayer, so the stream must be stopped or released before the parts it uses are freed or
 * reset.
 */
#include "sound/script/soundmod_module.h"

#include <string>
#include <vector>

#include "core/load_report.h"
#include "core/script_args.h"
#include "core/script_format.h"
#include "core/script_module.h"
#include "sound/formats/tracker_renderer.h"

namespace bm::sound {

namespace {

// Room for a formed file name, as the game's files have always had.
constexpr std::size_t kFileNameRoom = 259;

// The services it uses, which outlive it, and its type.
struct SoundModState {
    SoundEngine* engine;
    const core::Storage* storage;
    PyTypeObject* modType;
};

SoundModState& StateOf(PyObject* module) { return core::ModuleStateOf<SoundModState>(module); }

struct ModObject {
    PyObject_HEAD
    ModulePlayer player;
};

ModulePlayer& PlayerOf(PyObject* self) { return reinterpret_cast<ModObject*>(self)->player; }

// Scripts may subclass ModType, and a subclass has no module state of its own;
// PyType_GetModuleByDef searches the base classes for the type this module made.
const SoundModState& StateOfObject(PyObject* self) {
    return StateOf(PyType_GetModuleByDef(Py_TYPE(self), &kSoundModModuleDef));
}

// After this the service thread no longer touches the player.
void GiveUpStream(PyObject* self) {
    ModulePlayer& player = PlayerOf(self);
    if (!player.inDriver) return;
    SoundEngine& engine = *StateOfObject(self).engine;
    if (const OutputDriver* driver = engine.driver()) driver->releaseStream(engine.driverState(), player.stream);
    player.inDriver = 0;
}

// The stream goes first, because until then the service thread may still be rendering from the
// renderer.
void StopPlaying(PyObject* self) {
    GiveUpStream(self);
    EndRenderer(PlayerOf(self));
}

// Works on an object that holds nothing, so __init__, Open and deallocation call it without
// checking. The renderer ends before the module it plays is unloaded.
void CloseModule(PyObject* self) {
    StopPlaying(self);
    UnloadModule(PlayerOf(self));
}

// Loads "<name>.xm", else "<name>.it"; false when neither is in the archives. `call` names the
// script's call in the line that says why nothing was found or loaded.
bool OpenModule(PyObject* self, const std::string& name, const char* call) {
    const SoundModState& state = StateOfObject(self);
    // With no driver open this counts as success without looking for the file, so games run
    // silently instead of failing.
    if (!state.engine->driver()) return true;
    CloseModule(self);
    const std::string shownCall = std::string(call) + "(\"" + name + "\")";
    std::vector<std::string> tried;
    for (const bool isXm : {true, false}) {
        const std::string fileName = name + (isXm ? ".xm" : ".it");
        // The extension counts too: a name of 256 bytes makes 259 with ".xm" and passes, one of
        // 257 makes 260 and is refused.
        if (fileName.size() > kFileNameRoom) {
            core::ReportLoadFailure(shownCall, "the file name is longer than " + std::to_string(kFileNameRoom) + " bytes");
            return false;
        }
        tried.push_back(fileName);
        core::StorageFile file;
        if (!state.storage->locate(fileName, true, file)) continue;
        // The first file found decides. A damaged ".xm" does not fall back to ".it", and the
        // result is still true with a null module, so the failure reaches the script only when
        // Start raises.
        PlayerOf(self).module = LoadModule(file.data, file.size, isXm);
        if (!PlayerOf(self).module)
            core::ReportLoadFailure(shownCall, "\"" + fileName + "\": damaged, not an " +
                                                   (isXm ? "XM" : "IT") + " module the tracker library reads (" +
                                                   std::to_string(file.size) + " bytes); it plays nothing");
        file.release();
        return true;
    }
    core::ReportLoadFailure(shownCall, state.storage->describeMiss(tried, true));
    return false;
}

// Always returns null. If the name cannot be made into text, the error from that attempt stays set
// instead.
PyObject* RaiseCannotOpen(const std::string& name) {
    PyObject* shown = core::Latin1Text(name.data(), static_cast<Py_ssize_t>(name.size()));
    if (shown) {
        PyErr_Format(PyExc_ValueError, "can't open file \"%U\"", shown);
        Py_DECREF(shown);
    }
    return nullptr;
}

int ModInit(PyObject* self, PyObject* args, PyObject* keywords) {
    if (keywords && PyDict_GET_SIZE(keywords) > 0) {
        PyErr_SetString(PyExc_TypeError, "__init__() takes no keyword arguments");
        return -1;
    }
    std::string name;
    if (!core::ParseScriptArgs(args, "|s:__init__", &name)) return -1;
    // Counts the arguments instead of testing the text, so ModType() makes an empty object while
    // an empty name is still looked up.
    const bool named = PyTuple_GET_SIZE(args) > 0;
    CloseModule(self);  // a second __init__ must not leak what the first loaded
    ModulePlayer& player = PlayerOf(self);
    player.renderVolume = 1.0f;
    player.loops = 1;
    if (named && !OpenModule(self, name, "SoundMod.ModType")) {
        RaiseCannotOpen(name);
        return -1;
    }
    return 0;
}

// A file that cannot be found gives False here, where the constructor raises ValueError.
PyObject* Open(PyObject* self, PyObject* args) {
    std::string name;
    if (!core::ParseScriptArgs(args, "s:Open", &name)) return nullptr;
    return PyBool_FromLong(OpenModule(self, name, "ModType.Open"));
}

// Builds whatever playing still lacks and restarts the stream; false when no module is loaded or a
// step fails. Parts made before a failure stay in the player for a later Start or for StopPlaying.
bool StartPlaying(PyObject* self, SoundEngine& engine, const OutputDriver& driver, int order) {
    ModulePlayer& player = PlayerOf(self);
    if (!player.module) return false;
    // `order` counts only when a renderer is made. Start on an object that still has one goes on
    // from where that renderer stands; after Stop a new one begins at `order`.
    if (!player.renderer && !StartRenderer(player, order)) {
        EndRenderer(player);
        return false;
    }
    if (!EnsureRenderBlock(player)) return false;
    // Stopped before the render counters are reset, since RefillFromModule may be running until
    // then. Zeroing them drops what was rendered but not yet played.
    if (player.inDriver) {
        driver.stopStream(engine.driverState(), player.stream);
        player.renderPosition = 0;
        player.renderCount = 0;
    } else {
        player.stream = StreamRecord{};
        if (!driver.createStream(engine.driverState(), player.stream, true)) return false;
        player.inDriver = 1;
    }
    // The tracker library counts time in 1/65536 second, so this is the step per output frame: at
    // 44100 Hz about 1.486.
    player.renderDelta = 65536.0f / static_cast<float>(engine.outputRate());
    const SoundVolume level = engine.volumeLevel(VolTypeMus);
    return driver.startStream(engine.driverState(), player.stream, RefillFromModule, &player, level, level);
}

PyObject* Start(PyObject* self, PyObject* args) {
    std::uint8_t loop = 1;
    float volume = 1.0f;
    std::int32_t order = 0;
    if (!core::ParseScriptArgs(args, "|bfl:Open", &loop, &volume, &order)) return nullptr;
    SoundEngine& engine = *StateOfObject(self).engine;
    const OutputDriver* driver = engine.driver();
    // With no driver, Start succeeds silently, even with no module loaded.
    if (!driver) Py_RETURN_NONE;
    ModulePlayer& player = PlayerOf(self);
    player.renderVolume = volume;
    player.loops = loop;
    if (!StartPlaying(self, engine, *driver, order)) {
        PyErr_SetString(PyExc_ValueError, "can't start playing");
        return nullptr;
    }
    Py_RETURN_NONE;
}

PyObject* Stop(PyObject* self, PyObject*) {
    StopPlaying(self);
    Py_RETURN_NONE;
}

PyObject* Close(PyObject* self, PyObject*) {
    CloseModule(self);
    Py_RETURN_NONE;
}

// CloseModule keeps the render block so that a later Start can use it again; it is freed here,
// once the stream that filled from it is gone.
void ModDealloc(PyObject* self) {
    CloseModule(self);
    DestroyRenderBlock(PlayerOf(self));
    core::FreeHeapInstance(self);
}

PyMethodDef kModMethods[] = {
    {"Open", Open, METH_VARARGS, nullptr}, {"Start", Start, METH_VARARGS, nullptr},
    {"Stop", Stop, METH_NOARGS, nullptr},  {"Close", Close, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

PyType_Slot kModSlots[] = {
    {Py_tp_new, reinterpret_cast<void*>(PyType_GenericNew)},
    {Py_tp_init, reinterpret_cast<void*>(ModInit)},
    {Py_tp_dealloc, reinterpret_cast<void*>(ModDealloc)},
    {Py_tp_methods, kModMethods},
    {0, nullptr},
};

PyType_Spec kModSpec = {
    .name = "SoundMod.ModType",
    .basicsize = sizeof(ModObject),
    .itemsize = 0,
    .flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE,
    .slots = kModSlots,
};

// One table drives creating the type into modType as well as the traverse, clear and free hooks
// below, so a type added here is covered by all of them.
constexpr core::ModuleType<SoundModState> kTypes[] = {{&kModSpec, &SoundModState::modType}};

using Types = core::ModuleTypeTable<kTypes>;

int Exec(PyObject* module) { return Types::AddTypes(module) ? 0 : -1; }

PyModuleDef_Slot kSlots[] = {
    {Py_mod_exec, reinterpret_cast<void*>(Exec)},
    {0, nullptr},
};

}  // namespace

PyModuleDef kSoundModModuleDef = {
    .m_base = PyModuleDef_HEAD_INIT,
    .m_name = "SoundMod",
    .m_doc = nullptr,
    .m_size = sizeof(SoundModState),
    .m_methods = nullptr,
    .m_slots = kSlots,
    .m_traverse = Types::Traverse,
    .m_clear = Types::Clear,
    .m_free = Types::Free,
};

PyObject* CreateSoundModModule(SoundEngine& engine, const core::Storage& storage) {
    ConfigureModuleRendering();
    return core::MakeScriptModule(kSoundModModuleDef, [&](PyObject* module) {
        StateOf(module).engine = &engine;
        StateOf(module).storage = &storage;
    });
}

}  // namespace bm::sound
