/*
 * Plays one Vorbis file per script object, decoding it piece by piece while it sounds.
 * MakeSoundStream locates the file and test-opens it, Play opens the object's own decoder and
 * hands the driver Refill, and the service thread then pulls PCM through Refill. The script calls
 * and that thread share the decoder and the flags, so the stream must be stopped before either is
 * changed.
 */
#include <new>
#include <string>

#include "core/load_report.h"
#include "core/script_format.h"
#include "sound/formats/ogg_memory_decoder.h"
#include "sound/formats/sound_file_kind.h"
#include "sound/script/dsound_state.h"
#include "sound/script/sound_rate_note.h"
#include "sound/sound_engine.h"
#include "core/script_module.h"

namespace bm::sound {

namespace {

// The driver holds the stream record; set by the first successful createStream and cleared only on
// deallocation, so a stopped stream keeps it.
constexpr std::uint8_t kStreamInDriver = 0x01;
constexpr std::uint8_t kStreamLoops = 0x02;

struct StreamObject {
    PyObject_HEAD
    StreamRecord stream;
    core::StorageFile file;
    const std::uint8_t* bytes;
    OggMemoryDecoder decoder;
    std::uint8_t volumeType;
    std::uint8_t flags;
};

StreamObject& StreamOf(PyObject* self) { return *reinterpret_cast<StreamObject*>(self); }

// Runs on the service thread under the driver lock; a looping file starts over on the next call.
bool Refill(std::uint8_t* destination, std::uint32_t& count, void* user) {
    StreamObject& stream = *static_cast<StreamObject*>(user);
    // `count` comes in as the room at `destination` and goes out as the bytes decoded; 0 is taken
    // as the end of the file.
    count = stream.decoder.read(destination, count);
    if (count > 0) return true;
    if ((stream.flags & kStreamLoops) == 0) return false;
    stream.decoder.close();
    stream.decoder.open(stream.bytes, stream.file.size);
    return true;
}

PyObject* Play(PyObject* self, PyObject* args) {
    std::uint8_t loop = 0;
    if (!core::ParseScriptArgs(args, "|b:play stream", &loop)) return nullptr;
    SoundEngine& engine = EngineOfSoundObject(self);
    const OutputDriver* driver = engine.driver();
    StreamObject& stream = StreamOf(self);
    if (!driver) Py_RETURN_NONE;
    // Stopped first, so that the service thread no longer reads the decoder.
    if (stream.flags & kStreamInDriver) {
        driver->stopStream(engine.driverState(), stream.stream);
        stream.decoder.close();
    }
    // A file that fails to open gives 0 channels and so counts as mono here. The answer matters
    // only at creation, as later plays reuse the stream made for the same file.
    const bool stereo = stream.decoder.open(stream.bytes, stream.file.size) == 2;
    if ((stream.flags & kStreamInDriver) == 0) {
        stream.stream = StreamRecord{};
        if (driver->createStream(engine.driverState(), stream.stream, stereo)) stream.flags |= kStreamInDriver;
    }
    if (stream.flags & kStreamInDriver) {
        // Set while the stream is stopped, so Refill sees the new loop choice from its first call.
        stream.flags = static_cast<std::uint8_t>((stream.flags & ~kStreamLoops) | (loop ? kStreamLoops : 0));
        const SoundVolume level = LevelForType(engine, stream.volumeType, VolTypeMus);
        driver->startStream(engine.driverState(), stream.stream, Refill, &stream, level, level);
    }
    Py_RETURN_NONE;
}

// Leaves the stream in the driver and the decoder open; the next Play closes the decoder and
// starts from the beginning.
PyObject* Stop(PyObject* self, PyObject*) {
    SoundEngine& engine = EngineOfSoundObject(self);
    const OutputDriver* driver = engine.driver();
    StreamObject& stream = StreamOf(self);
    if (driver && (stream.flags & kStreamInDriver)) driver->stopStream(engine.driverState(), stream.stream);
    Py_RETURN_NONE;
}

// Releases in dependency order: first the driver, whose thread calls Refill on this object, then
// the decoder, then the file bytes it reads. The destructor is called by hand because the decoder
// was built with placement new.
void StreamDealloc(PyObject* self) {
    StreamObject& stream = StreamOf(self);
    if (stream.flags & kStreamInDriver) {
        SoundEngine& engine = EngineOfSoundObject(self);
        if (const OutputDriver* driver = engine.driver()) driver->releaseStream(engine.driverState(), stream.stream);
        stream.stream = StreamRecord{};
        stream.flags &= static_cast<std::uint8_t>(~kStreamInDriver);
    }
    stream.decoder.~OggMemoryDecoder();
    stream.file.release();
    core::FreeHeapInstance(self);
}

PyMethodDef kStreamMethods[] = {
    {"Play", Play, METH_VARARGS, nullptr},
    {"Stop", Stop, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

PyType_Slot kStreamSlots[] = {
    {Py_tp_dealloc, reinterpret_cast<void*>(StreamDealloc)},
    {Py_tp_methods, kStreamMethods},
    {0, nullptr},
};

}  // namespace

PyType_Spec kSoundStreamSpec = {
    .name = "DSound.GLSoundStream",
    .basicsize = sizeof(StreamObject),
    .itemsize = 0,
    .flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_DISALLOW_INSTANTIATION,
    .slots = kStreamSlots,
};

PyObject* MakeSoundStream(PyObject* module, const std::string& name, std::uint32_t volumeType) {
    PyTypeObject* type = DSoundStateOf(module).streamType;
    PyObject* self = type->tp_alloc(type, 0);
    if (!self) return nullptr;
    StreamObject& stream = StreamOf(self);
    // tp_alloc gives zeroed memory but runs no constructors. These members are built before any
    // return, so that StreamDealloc can run on a half-made object.
    new (&stream.stream) StreamRecord{};
    new (&stream.file) core::StorageFile{};
    new (&stream.decoder) OggMemoryDecoder{};
    stream.volumeType = static_cast<std::uint8_t>(volumeType);
    const DSoundState& state = DSoundStateOf(module);
    // With no driver open the name is not looked up, so a missing file raises nothing.
    if (!state.engine->driver()) return self;
    if (!state.storage->locate(name, true, stream.file)) {
        // Dropped before the error is set, so deallocation runs with no exception pending.
        Py_DECREF(self);
        RaiseWithName("can't init stream \"%U\"", name);
        core::ReportLoadFailure("DSound.StreamMake(\"" + name + "\")", state.storage->describeMiss({name}, true));
        return nullptr;
    }
    NoteSoundFileRate(name, stream.file, state.engine->outputRate());
    stream.bytes = stream.file.data;
    // Streams decode as they play; a file that will not is named now, while its maker looks.
    OggMemoryDecoder probe;
    // A file that will not decode is only reported; the script still gets its object.
    if (probe.open(stream.file.data, stream.file.size) == 0)
        core::ReportLoadFailure("DSound.StreamMake(\"" + name + "\")",
                                WhyNotVorbis(stream.file.data, stream.file.size) + "; it plays nothing");
    return self;
}

}  // namespace bm::sound
