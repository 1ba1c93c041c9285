/*
 * Plays samples and streams through an OpenAL output, offered to callers as a table of functions.
 * Open fills the driver state that the others work on, so it has to succeed before samples or
 * streams are made. A sample's PCM is copied once into a buffer per channel, shared by all its
 * voice slots; each slot has its own pair of sources, and Play picks a slot, sets its levels and
 * starts the pair. Stream calls are forwarded to the buffered-stream functions, while Service
 * makes regular passes over the driver state until it is told to stop.
 */
#include "sound/drivers/direct_sound_driver.h"

#include <chrono>
#include <mutex>
#include <vector>

#include "sound/drivers/direct_sound_levels.h"
#include "sound/drivers/direct_sound_sources.h"
#include "sound/drivers/direct_sound_streams.h"

namespace bm::sound {

namespace {

using platform::OpenAlOutput;

constexpr std::chrono::milliseconds kRefillInterval{20};

// Samples are 16-bit, so two bytes per channel: stereo at 44100 gives 4 bytes per frame and 176400
// per second.
PcmFormat PcmFormatAt(std::uint16_t channels, std::uint32_t rate) {
    const auto blockAlign = static_cast<std::uint16_t>(channels * 2);
    return {channels, rate, rate * blockAlign, blockAlign, 16};
}

void Init() {}

// Failure undoes nothing here: the lock, the formats and perhaps an output that did not open stay
// until the driver fields are cleared.
bool Open(DriverState& state, void*, std::uint32_t rate) {
    DirectSoundState& driver = state.directSound;
    driver.lock = std::make_unique<std::mutex>();
    driver.head = nullptr;
    driver.tail = nullptr;
    driver.mono = PcmFormatAt(1, rate);
    driver.stereo = PcmFormatAt(2, rate);
    if (!state.environment.openAlOutputs) return false;
    driver.output = state.environment.openAlOutputs();
    return driver.output && driver.output->open(rate);
}

// Destroys the output and the lock, so nothing may still be using them, Service included.
void Close(DriverState& state) {
    DirectSoundState& driver = state.directSound;
    if (driver.output) driver.output->close();
    driver.output.reset();
    driver.lock.reset();
}

// The wait comes first, so the first pass runs one interval after the start, and a stop ends the
// loop without another pass.
void Service(DriverState& state, StopEvent& stop) {
    while (!stop.waitFor(kRefillInterval)) DirectSoundPass(state.directSound);
}

void SetStreamVolume(DriverState& state, SoundVolume left, SoundVolume right) {
    SetBufferedStreamVolume(state.directSound, left, right);
}

// CreateSample also calls this for a half-made sample, when later slots may not have been given
// sources yet.
void FreeSample(DriverState& state, SampleRecord& sample, VoiceSlot* slots, std::uint32_t slotCount) {
    OpenAlOutput& output = *state.directSound.output;
    // The sources first: a buffer still attached to one cannot be deleted.
    for (VoiceSlot* slot = slots; slot != slots + slotCount; ++slot) DeleteSources(output, slot->sources);
    DeleteBuffers(output, sample.channelBuffers);
}

// The sample's one copy: a buffer for each channel, filled in one call of `fill`.
bool MakeChannelBuffers(OpenAlOutput& output, const PcmFormat& format, SampleRecord& sample, std::uint32_t bytes,
                        SampleFill fill, void* user) {
    const std::uint32_t channels = format.channels;
    // Only whole frames are kept: 10 bytes of stereo at 4 bytes a frame make 2 frames, and the
    // last 2 bytes are dropped. Less than one frame is refused before `fill` is called.
    const std::uint32_t frames = bytes / format.blockAlign;
    if (frames == 0) return false;
    std::vector<std::uint8_t> pcm(frames * format.blockAlign);
    fill(pcm.data(), 0, static_cast<std::uint32_t>(pcm.size()), user);
    std::vector<std::int16_t> samples(frames);
    for (std::uint32_t channel = 0; channel < channels; ++channel) {
        // Stored in the record before it is tested or filled, so that FreeSample finds it if a
        // later step fails.
        sample.channelBuffers[channel] = output.makeBuffer();
        if (!sample.channelBuffers[channel]) return false;
        CopyChannel(pcm.data(), frames, channels, channel, samples.data());
        if (!output.fillBuffer(sample.channelBuffers[channel], samples.data(), frames)) return false;
    }
    return true;
}

bool MakeSlotSources(OpenAlOutput& output, const SampleRecord& sample, VoiceSlot& slot, bool stereo) {
    if (!MakeSidePair(output, slot.sources)) return false;
    for (std::uint32_t side = 0; side < 2; ++side) {
        // A mono sample has one buffer, which both sides play; in stereo each side plays the
        // channel of its own number.
        if (!output.attachBuffer(slot.sources[side], sample.channelBuffers[stereo ? side : 0])) return false;
    }
    return true;
}

bool CreateSample(DriverState& state, SampleRecord& sample, VoiceSlot* slots, std::uint32_t slotCount, bool stereo,
                  std::uint32_t bytes, SampleFill fill, void* user) {
    DirectSoundState& driver = state.directSound;
    OpenAlOutput& output = *driver.output;
    const std::uint32_t now = state.frameClock();
    sample.flags = stereo ? kSampleFlagStereo : 0;
    // Without slots this fails before any buffer is made, as the count is tested first.
    bool made =
        slotCount > 0 && MakeChannelBuffers(output, stereo ? driver.stereo : driver.mono, sample, bytes, fill, user);
    for (VoiceSlot* slot = slots; made && slot != slots + slotCount; ++slot) {
        slot->startTime = now;
        slot->cachedVolume = 0;
        slot->cachedPan = 0;
        made = MakeSlotSources(output, sample, *slot, stereo);
    }
    // The owner frees a sample that was refused without calling the driver again.
    if (!made) FreeSample(state, sample, slots, slotCount);
    return made;
}

enum class SlotUse { Free, Playing, Unknown };

// The first source stands for the pair, since Play starts both in one call.
SlotUse UseOf(OpenAlOutput& output, const VoiceSlot& slot) {
    if (!slot.sources[0]) return SlotUse::Unknown;
    switch (output.state(slot.sources[0])) {
        case OpenAlOutput::SourceState::Playing: return SlotUse::Playing;
        case OpenAlOutput::SourceState::Stopped: return SlotUse::Free;
        default: return SlotUse::Unknown;
    }
}

// Which slot `play` takes under `policy` for a sound at `volume`; null when none may be taken.
VoiceSlot* ChooseBufferSlot(OpenAlOutput& output, VoiceSlot* slots, std::uint32_t slotCount, std::uint32_t policy,
                            std::int32_t volume, std::uint32_t now) {
    VoiceSlot* chosen = nullptr;
    // Starting at the new sound's own volume keeps louder or equal slots out: at -600, with slots
    // playing at -300, -900 and -900, the second slot is taken.
    std::int32_t quietest = volume;
    std::uint32_t oldest = 0;
    for (VoiceSlot* slot = slots; slot != slots + slotCount; ++slot) {
        const SlotUse use = UseOf(output, *slot);
        if (use == SlotUse::Unknown) continue;  // a slot whose state cannot be read is passed over
        // A free slot ends the search under every policy, even when a playing one has already been
        // chosen.
        if (use == SlotUse::Free) return slot;
        if (policy == ReUseVol) {
            // The quietest playing slot quieter than the new sound; the earlier of equals.
            if (slot->cachedVolume < quietest) {
                chosen = slot;
                quietest = slot->cachedVolume;
            }
        } else if (policy != ReUseNone) {
            // The slot playing longest; one started at `now` is never taken.
            const std::uint32_t age = now - slot->startTime;
            // Unsigned subtraction keeps the age right when the clock wraps: started at 0xFFFFFFF0
            // and now at 0x10, it is 32.
            if (age > oldest) {
                chosen = slot;
                oldest = age;
            }
        }
    }
    return chosen;
}

bool Play(DriverState& state, SampleRecord&, VoiceSlot* slots, std::uint32_t slotCount, SoundVolume left,
          SoundVolume right, std::uint32_t policy) {
    OpenAlOutput& output = *state.directSound.output;
    const VolumePan volumePan = VolumePanOfLevels(left, right);
    const std::uint32_t now = state.frameClock();
    VoiceSlot* slot = ChooseBufferSlot(output, slots, slotCount, policy, volumePan.volume, now);
    if (!slot) return false;
    // Set before the start, so that the sound does not begin at the levels the slot had before.
    ApplyVolumePan(output, slot->sources, slot->cachedVolume, slot->cachedPan, volumePan);
    // Later calls measure the slot's age from here.
    slot->startTime = now;
    return output.play(slot->sources);
}

bool CreateStream(DriverState& state, StreamRecord& stream, bool stereo) {
    return CreateBufferedStream(state.directSound, stream, stereo);
}

void ReleaseStream(DriverState& state, StreamRecord& stream) { ReleaseBufferedStream(state.directSound, stream); }

bool StartStream(DriverState& state, StreamRecord& stream, StreamRefill refill, void* user, SoundVolume left,
                 SoundVolume right) {
    return StartBufferedStream(state.directSound, stream, refill, user, left, right);
}

void StopStream(DriverState& state, StreamRecord& stream) { StopBufferedStream(state.directSound, stream); }

}  // namespace

// The table is static, so the reference stays valid after the call. Its `pause` entry is null and
// has to be tested before use.
const OutputDriver& DirectSoundDriver() {
    static constexpr OutputDriver driver{
        .init = &Init,
        .open = &Open,
        .close = &Close,
        .service = &Service,
        .setStreamVolume = &SetStreamVolume,
        .pause = nullptr,  // a focus change goes on playing
        .createSample = &CreateSample,
        .freeSample = &FreeSample,
        .play = &Play,
        .createStream = &CreateStream,
        .releaseStream = &ReleaseStream,
        .startStream = &StartStream,
        .stopStream = &StopStream,
        .flags = kDriverFlagDirectSound,
    };
    return driver;
}

}  // namespace bm::sound
