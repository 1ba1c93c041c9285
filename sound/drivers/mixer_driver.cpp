/*
 * Mixes samples and streams in software into a loop buffer that the device plays round and round.
 * Open hands the zeroed loop to the device, and Service then runs MixerPass until it is told to
 * stop, writing over the part just played, which is heard on the next time round. Starting a sound
 * links a voice into the mixer's list, and stopping or freeing it unlinks the voice. The mixer's
 * lock guards that list and the fields of listed voices, so memory a voice reads is freed only
 * after it is unlinked.
 */
#include "sound/drivers/mixer_driver.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "sound/aligned_bytes.h"
#include "sound/cpu_features.h"
#include "sound/mix_gain.h"
#include "sound/play_list.h"
#include "sound/span_mix.h"
#include "sound/stream_ring.h"

namespace bm::sound {

namespace {

// Far below the 200 ms that the loop lasts, so a late pass still finds less than a whole loop
// played.
constexpr std::chrono::milliseconds kMixInterval{5};
constexpr std::uint32_t kOutputFrameBytes = 4;

bool SupportedRate(std::uint32_t rate) { return rate == 11025 || rate == 22050 || rate == 44100; }

void Init() {}

// The lock is made before anything can fail. After a failure the device or the loop may be left
// set, and Close copes with either being null.
bool Open(DriverState& state, void*, std::uint32_t rate) {
    MixerState& mixer = state.mixer;
    mixer.head = nullptr;
    mixer.tail = nullptr;
    mixer.lock = std::make_unique<std::mutex>();
    if (!SupportedRate(rate) || !state.environment.audioDevices) return false;
    mixer.device = state.environment.audioDevices();
    if (!mixer.device) return false;
    mixer.loopBytes = LoopBufferBytes(rate);
    mixer.loop.reset(AllocateSoundBytes(mixer.loopBytes));
    if (!mixer.loop) return false;
    std::memset(mixer.loop.get(), 0, mixer.loopBytes);
    mixer.writePosition = 0;
    return mixer.device->open(rate, mixer.loop.get(), mixer.loopBytes);
}

void Close(DriverState& state) {
    MixerState& mixer = state.mixer;
    // Voices still listed are abandoned: their owners free their own storage.
    if (mixer.device) mixer.device->close();
    // The device was given a pointer to the loop, so it is closed and destroyed before the loop is
    // freed.
    mixer.device.reset();
    mixer.loop.reset();
    mixer.lock.reset();
}

void Service(DriverState& state, StopEvent& stop) {
    CpuFeatures();
    // The callback refers to the caller's `stop`, so it is cleared again before Service returns.
    state.mixer.device->setWakeUp([&stop] { stop.wake(); });
    while (!stop.waitFor(kMixInterval)) MixerPass(state.mixer);
    state.mixer.device->setWakeUp({});
}

// Gives every listed stream the same pair of gains and leaves samples alone. Streams that are not
// playing are not in the list; they get their gains from StartStream.
void SetStreamVolume(DriverState& state, SoundVolume left, SoundVolume right) {
    const MixGain leftGain = MixGainFromVolume(left);
    const MixGain rightGain = MixGainFromVolume(right);
    MixerState& mixer = state.mixer;
    std::lock_guard guard(*mixer.lock);
    for (VoiceSlot* voice = mixer.head; voice; voice = voice->next) {
        if (voice->owner->isStream()) SetVoiceGains(*voice, leftGain, rightGain);
    }
}

void Pause(DriverState& state, bool paused) { state.mixer.device->pause(paused); }

bool CreateSample(DriverState& state, SampleRecord& sample, VoiceSlot* slots, std::uint32_t slotCount, bool stereo,
                  std::uint32_t bytes, SampleFill fill, void* user) {
    sample.data = AllocateSoundBytes(bytes);
    if (!sample.data) return false;
    sample.length = bytes;
    sample.flags = stereo ? kSampleFlagStereo : 0;
    // The whole sample is filled here, once; `fill` and `user` are not kept, and every slot plays
    // this one copy.
    fill(sample.data, 0, bytes, user);
    sample.refill = nullptr;
    sample.user = nullptr;
    const std::uint32_t now = state.frameClock();
    for (VoiceSlot* slot = slots; slot != slots + slotCount; ++slot) {
        slot->owner = &sample;
        slot->readPosition = nullptr;
        slot->startTime = now;
    }
    return true;
}

// The slots are unlinked under the lock before the data is freed, so no pass can still be reading
// it. The slots' own storage stays with the caller.
void FreeSample(DriverState& state, SampleRecord& sample, VoiceSlot* slots, std::uint32_t slotCount) {
    MixerState& mixer = state.mixer;
    {
        std::lock_guard guard(*mixer.lock);
        for (VoiceSlot* slot = slots; slot != slots + slotCount; ++slot) {
            if (slot->isActive()) UnlinkVoice(mixer, *slot);
        }
    }
    FreeSoundBytes(sample.data);
    sample.data = nullptr;
}

// The quietest busy slot quieter than the new sound; the earlier of equals.
VoiceSlot* QuietestBelow(VoiceSlot* slots, std::uint32_t slotCount, MixGain level) {
    VoiceSlot* chosen = nullptr;
    for (VoiceSlot* slot = slots; slot != slots + slotCount; ++slot) {
        // An idle slot wins at once, even when a quieter busy one has been found already.
        if (!slot->isActive()) return slot;
        const MixGain loudness = std::max(slot->leftGain, slot->rightGain);
        if (loudness < level) {
            chosen = slot;
            // Lowering the bar makes later slots beat the best so far: for a new gain of 50 and
            // busy slots at 40, 30 and 30, the second is taken. With none below 50 the result is
            // null.
            level = loudness;
        }
    }
    return chosen;
}

// The busy slot playing longest; slots started at `now` are never taken.
VoiceSlot* Oldest(VoiceSlot* slots, std::uint32_t slotCount, std::uint32_t now) {
    VoiceSlot* chosen = nullptr;
    std::uint32_t oldest = 0;
    for (VoiceSlot* slot = slots; slot != slots + slotCount; ++slot) {
        if (!slot->isActive()) return slot;
        // Unsigned subtraction keeps the age right when the clock wraps: started at 0xFFFFFFF0 and
        // seen at 0x10, a slot is 32 old.
        const std::uint32_t age = now - slot->startTime;
        if (age > oldest) {
            chosen = slot;
            oldest = age;
        }
    }
    return chosen;
}

VoiceSlot* FirstIdle(VoiceSlot* slots, std::uint32_t slotCount) {
    for (VoiceSlot* slot = slots; slot != slots + slotCount; ++slot) {
        if (!slot->isActive()) return slot;
    }
    return nullptr;
}

// Any policy other than the two named takes the oldest slot. Null means that no slot may be taken.
// The caller holds the lock, since the slots' state changes on the mixer thread.
VoiceSlot* ChooseSlot(VoiceSlot* slots, std::uint32_t slotCount, std::uint32_t policy, MixGain level,
                      std::uint32_t now) {
    switch (policy) {
        case ReUseVol: return QuietestBelow(slots, slotCount, level);
        case ReUseNone: return FirstIdle(slots, slotCount);
        default: return Oldest(slots, slotCount, now);
    }
}

bool Play(DriverState& state, SampleRecord& sample, VoiceSlot* slots, std::uint32_t slotCount, SoundVolume left,
          SoundVolume right, std::uint32_t policy) {
    if (!sample.data) return true;  // its data could not be held
    const MixGain leftGain = MixGainFromVolume(left);
    const MixGain rightGain = MixGainFromVolume(right);
    const std::uint32_t now = state.frameClock();
    MixerState& mixer = state.mixer;
    std::lock_guard guard(*mixer.lock);
    VoiceSlot* slot = ChooseSlot(slots, slotCount, policy, std::max(leftGain, rightGain), now);
    // A sound that finds no slot is dropped, and that does not count as a failure.
    if (!slot) return true;
    SetVoiceGains(*slot, leftGain, rightGain);
    slot->startTime = now;
    // A busy slot is already in the list and is restarted where it stands; appending it again
    // would link it twice.
    if (!slot->isActive()) AppendVoice(mixer, *slot);
    slot->readPosition = sample.data;
    return true;
}

// Leaves the stream idle and unlisted, with an unfilled ring, so no lock is needed; StartStream
// fills the ring.
bool CreateStream(DriverState&, StreamRecord& stream, bool stereo) {
    stream.voice.owner = &stream.header;
    stream.voice.readPosition = nullptr;
    stream.header.refill = nullptr;
    stream.header.user = nullptr;
    stream.header.length = 0;
    stream.header.flags = stereo ? kSampleFlagStereo : 0;
    stream.header.data = AllocateSoundBytes(kStreamRingBytes);
    return stream.header.data != nullptr;
}

void StopStream(DriverState& state, StreamRecord& stream) {
    MixerState& mixer = state.mixer;
    // Looked at under the lock only: the mixer thread idles the slot when the stream ends.
    std::lock_guard guard(*mixer.lock);
    if (stream.voice.isActive()) UnlinkVoice(mixer, stream.voice);
}

// StopStream takes and releases the lock itself. Once it returns, no pass can reach the ring
// through the list, and the ring can be freed.
void ReleaseStream(DriverState& state, StreamRecord& stream) {
    StopStream(state, stream);
    FreeSoundBytes(stream.header.data);
    stream.header.data = nullptr;
}

// Also restarts a stream that is playing, which keeps its place in the list. The lock is held
// until the ring is full, so no pass mixes old or half-written data. The mutex is not recursive: a
// refill that runs in here must not call a driver function that takes the lock.
bool StartStream(DriverState& state, StreamRecord& stream, StreamRefill refill, void* user, SoundVolume left,
                 SoundVolume right) {
    MixerState& mixer = state.mixer;
    std::lock_guard guard(*mixer.lock);
    if (!stream.voice.isActive()) AppendVoice(mixer, stream.voice);
    SetVoiceGains(stream.voice, MixGainFromVolume(left), MixGainFromVolume(right));
    stream.header.refill = refill;
    stream.header.user = user;
    stream.header.length = 0;
    stream.voice.readPosition = stream.header.data;
    FillRing(stream.header, stream.header.data, stream.header.data + kStreamRingBytes);
    return true;
}

}  // namespace

const OutputDriver& MixerDriver() {
    static constexpr OutputDriver driver{
        .init = &Init,
        .open = &Open,
        .close = &Close,
        .service = &Service,
        .setStreamVolume = &SetStreamVolume,
        .pause = &Pause,
        .createSample = &CreateSample,
        .freeSample = &FreeSample,
        .play = &Play,
        .createStream = &CreateStream,
        .releaseStream = &ReleaseStream,
        .startStream = &StartStream,
        .stopStream = &StopStream,
        .flags = 0,
    };
    return driver;
}

void MixerPass(MixerState& mixer) {
    // At 22,050 Hz the loop is 17,640 bytes, so 5,000 frames played are 20,000 bytes and position
    // 2,360. Only the position within the loop is kept, so passes must come less than one loop
    // apart.
    const auto played =
        static_cast<std::uint32_t>(mixer.device->framesPlayed() * kOutputFrameBytes % mixer.loopBytes);
    if (played == mixer.writePosition) return;
    std::lock_guard guard(*mixer.lock);
    const MixKernelSet& kernels = ChosenMixKernels();
    if (mixer.writePosition < played) {
        SpanMix(mixer, mixer.writePosition, played, kernels);
    } else {
        // The played part wraps: from 17,000 to 2,360 in a loop of 17,640, it is mixed as 17,000
        // to 17,640 and then 0 to 2,360. When `played` is 0 the second part is empty and is
        // skipped.
        SpanMix(mixer, mixer.writePosition, mixer.loopBytes, kernels);
        if (played > 0) SpanMix(mixer, 0, played, kernels);
    }
    // The next pass starts where this one ended, so no byte is mixed twice or left out.
    mixer.writePosition = played;
    mixer.device->loopWritten();
}

}  // namespace bm::sound
