/*
 * Decodes a whole Ogg Vorbis file into a driver sample and wraps it in a Python object that
 * scripts play. MakeSoundBuff finds the file, CreateDriverSample decodes it and offers the bytes
 * to the driver through FillFromBlock, and both script methods reach the driver through PlayAt.
 * The object owns the sample record and its slots until BuffDealloc has the driver release them
 * and then frees the memory. Without a driver the object still exists, but playing it does
 * nothing.
 */
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/load_report.h"
#include "core/script_format.h"
#include "sound/formats/ogg_whole_file.h"
#include "sound/formats/sound_file_kind.h"
#include "sound/script/dsound_state.h"
#include "sound/script/sound_rate_note.h"
#include "sound/sound_engine.h"
#include "core/script_module.h"

namespace bm::sound {

namespace {

// An effect is seconds long, and music plays as a stream; a buffer's decoded sound stops at
// 64 MiB (six minutes of 44,100 Hz stereo, twelve at the 22,050 Hz the host plays). A longer
// file is refused as the driver refuses a sample, and the size always fits the driver's 32 bits.
constexpr std::size_t kMostBufferBytes = std::size_t{64} << 20;
static_assert(kMostBufferBytes <= UINT32_MAX);
// Policies 0 to 2 go to the driver as given; 3 and above select the engine's default, which is how
// the script constant ReUseDef works.
constexpr std::uint32_t kPolicyCount = 3;

// The sample record and its voice slots, in one zero-filled allocation.
static_assert(sizeof(SampleRecord) % alignof(VoiceSlot) == 0);

struct BuffObject {
    PyObject_HEAD
    std::int32_t voiceCount;
    SampleRecord* sample;  // followed by its voiceCount slots; null without a driver
    std::uint8_t volumeType;
};

BuffObject& BuffOf(PyObject* self) { return *reinterpret_cast<BuffObject*>(self); }
// The slots start right behind the record; the size assertion above keeps that address aligned for
// them.
VoiceSlot* SlotsOf(SampleRecord* sample) { return reinterpret_cast<VoiceSlot*>(sample + 1); }

// `user` is the decoded block, a local of CreateDriverSample, so the pointer is good only until
// that function returns. Nothing is checked here: offset + count must stay within the byte count
// given to createSample.
void FillFromBlock(std::uint8_t* destination, std::uint32_t offset, std::uint32_t count, void* user) {
    const auto& block = *static_cast<const std::vector<std::uint8_t>*>(user);
    std::copy_n(block.data() + offset, count, destination);
}

// Hands the decoded file to the driver; null when it is too long or the driver refuses it.
// `problem` says why it was refused, or why a sample made holds no sound.
SampleRecord* CreateDriverSample(SoundEngine& engine, const core::StorageFile& file, std::uint32_t voices,
                                 std::string& problem) {
    std::optional<DecodedOgg> decoded = DecodeWholeOgg(file.data, file.size, kMostBufferBytes);
    if (!decoded) {
        problem = "more than " + std::to_string(kMostBufferBytes >> 20) +
                  " MiB of decoded sound, which no buffer holds: play it as a stream (DSound.StreamMake)";
        return nullptr;
    }
    // An empty result is not refused here: the sample is still offered to the driver, and
    // `problem` travels on so that MakeSoundBuff can report a silent buffer.
    if (decoded->pcm.empty())
        problem = decoded->channels > 0 ? "an Ogg Vorbis file that holds no sound" : WhyNotVorbis(file.data, file.size);
    auto* sample = static_cast<SampleRecord*>(std::calloc(1, sizeof(SampleRecord) + voices * sizeof(VoiceSlot)));
    if (!sample) return nullptr;
    if (!engine.driver()->createSample(engine.driverState(), *sample, SlotsOf(sample), voices, decoded->channels == 2,
                                       static_cast<std::uint32_t>(decoded->pcm.size()), FillFromBlock, &decoded->pcm)) {
        // A reason found while decoding is kept, as it tells more than the driver's refusal of
        // zero bytes.
        if (problem.empty())
            problem = "the sound driver refused its " + std::to_string(decoded->pcm.size()) + " bytes of sound";
        // freeSample is not called, since the driver did not take the sample; the block came from
        // calloc and goes back with free.
        std::free(sample);
        return nullptr;
    }
    return sample;
}

// Levels are unsigned, so only the upper end needs a check; a level of -1 cast on the way here is
// 4294967295 and becomes the maximum.
SoundVolume Clamped(std::uint32_t level) { return level > kSoundVolumeMax ? kSoundVolumeMax : static_cast<SoundVolume>(level); }

void PlayAt(PyObject* self, std::uint32_t left, std::uint32_t right, std::uint32_t policy) {
    SoundEngine& engine = EngineOfSoundObject(self);
    BuffObject& buff = BuffOf(self);
    if (policy >= kPolicyCount) policy = engine.defaultReusePolicy();
    const OutputDriver* driver = engine.driver();
    // A buffer made without a driver has no sample, so playing it is a silent no-op and not a
    // script error.
    if (!driver || !buff.sample) return;
    driver->play(engine.driverState(), *buff.sample, SlotsOf(buff.sample), static_cast<std::uint32_t>(buff.voiceCount),
                 Clamped(left), Clamped(right), policy);
}

PyObject* Play(PyObject* self, PyObject* args) {
    // Starting out of range makes an omitted argument select the default policy in PlayAt.
    std::uint32_t policy = kPolicyCount;
    if (!core::ParseScriptArgs(args, "|l:Play", &policy)) return nullptr;
    // The level is read at each call, so a changed volume applies from the next Play on.
    const auto level = static_cast<std::uint32_t>(LevelForType(EngineOfSoundObject(self), BuffOf(self).volumeType, VolTypeSnd));
    PlayAt(self, level, level, policy);
    Py_RETURN_NONE;
}

PyObject* PlayPan(PyObject* self, PyObject* args) {
    std::uint32_t left = 0;
    std::uint32_t right = 0;
    std::uint32_t policy = kPolicyCount;
    // Left and right come straight from the script; the buffer's volume type plays no part here.
    if (!core::ParseScriptArgs(args, "ll|l:buff play pane", &left, &right, &policy)) return nullptr;
    PlayAt(self, left, right, policy);
    Py_RETURN_NONE;
}

void BuffDealloc(PyObject* self) {
    BuffObject& buff = BuffOf(self);
    if (buff.sample) {
        SoundEngine& engine = EngineOfSoundObject(self);
        if (const OutputDriver* driver = engine.driver()) {
            // Must come before the free below, because the record and slots the driver is given
            // lie in that block.
            driver->freeSample(engine.driverState(), *buff.sample, SlotsOf(buff.sample),
                               static_cast<std::uint32_t>(buff.voiceCount));
        }
        std::free(buff.sample);
        buff.sample = nullptr;
    }
    // Comes last: the engine lookup above goes through the object's type.
    core::FreeHeapInstance(self);
}

PyMethodDef kBuffMethods[] = {
    {"Play", Play, METH_VARARGS, nullptr},
    {"PlayPan", PlayPan, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

PyType_Slot kBuffSlots[] = {
    {Py_tp_dealloc, reinterpret_cast<void*>(BuffDealloc)},
    {Py_tp_methods, kBuffMethods},
    {0, nullptr},
};

}  // namespace

PyType_Spec kSoundBuffSpec = {
    .name = "DSound.GLSoundBuff",
    .basicsize = sizeof(BuffObject),
    .itemsize = 0,
    .flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_DISALLOW_INSTANTIATION,
    .slots = kBuffSlots,
};

PyObject* MakeSoundBuff(PyObject* module, const std::string& name, std::int32_t voiceCount, std::uint32_t volumeType) {
    PyTypeObject* type = DSoundStateOf(module).buffType;
    // tp_alloc zero-fills the object, so `sample` is null until a driver sample exists and
    // BuffDealloc can run on a half-made buffer.
    PyObject* self = type->tp_alloc(type, 0);
    if (!self) return nullptr;
    BuffObject& buff = BuffOf(self);
    // A buffer needs a voice to sound at all.
    buff.voiceCount = std::max(voiceCount, 1);
    buff.volumeType = static_cast<std::uint8_t>(volumeType);
    const DSoundState& state = DSoundStateOf(module);
    SoundEngine& engine = *state.engine;
    // The file is not even looked for in this case, so a missing one raises no error.
    if (!engine.driver()) return self;
    core::StorageFile file;
    std::string problem;
    if (state.storage->locate(name, true, file)) {
        NoteSoundFileRate(name, file, engine.outputRate());
        buff.sample = CreateDriverSample(engine, file, static_cast<std::uint32_t>(buff.voiceCount), problem);
    } else {
        problem = state.storage->describeMiss({name}, true);
    }
    if (!buff.sample) {
        // Runs BuffDealloc, which finds a null sample and leaves the driver alone.
        Py_DECREF(self);
        RaiseWithName("can't init buff \"%U\"", name);
        core::ReportLoadFailure("DSound.BuffMake(\"" + name + "\")", problem);
        return nullptr;
    }
    // Here `problem` can only mean a sample without sound: the load is reported, yet the script
    // gets its buffer and no exception.
    if (!problem.empty()) core::ReportLoadFailure("DSound.BuffMake(\"" + name + "\")", problem + "; it plays nothing");
    return self;
}

}  // namespace bm::sound
