#pragma once
#include <cstdint>
#include <span>

#include "sound/driver_state.h"
#include "sound/sound_records.h"
#include "sound/stop_event.h"

namespace bm::sound {

// One output back end: its operations and its flags. A driver may leave an operation out (null);
// the engine fills it with one that does nothing (WithNoOpOperations), so callers call without
// checking.
struct OutputDriver {
    void (*init)();
    bool (*open)(DriverState& state, void* window, std::uint32_t rate);
    void (*close)(DriverState& state);
    // The service thread's body; returns once `stop` is signalled.
    void (*service)(DriverState& state, StopEvent& stop);
    void (*setStreamVolume)(DriverState& state, SoundVolume left, SoundVolume right);
    void (*pause)(DriverState& state, bool paused);
    bool (*createSample)(DriverState& state, SampleRecord& sample, VoiceSlot* slots, std::uint32_t slotCount,
                         bool stereo, std::uint32_t bytes, SampleFill fill, void* user);
    void (*freeSample)(DriverState& state, SampleRecord& sample, VoiceSlot* slots, std::uint32_t slotCount);
    bool (*play)(DriverState& state, SampleRecord& sample, VoiceSlot* slots, std::uint32_t slotCount,
                 SoundVolume left, SoundVolume right, std::uint32_t policy);
    bool (*createStream)(DriverState& state, StreamRecord& stream, bool stereo);
    void (*releaseStream)(DriverState& state, StreamRecord& stream);
    bool (*startStream)(DriverState& state, StreamRecord& stream, StreamRefill refill, void* user,
                        SoundVolume left, SoundVolume right);
    void (*stopStream)(DriverState& state, StreamRecord& stream);
    std::uint32_t flags;
};

// The entry may only be tried when the settings allow DirectSound.
inline constexpr std::uint32_t kDriverFlagDirectSound = 0x01;

inline constexpr std::uint32_t kDriverDirectSound = 0;
inline constexpr std::uint32_t kDriverMixer = 1;
inline constexpr std::uint32_t kDriverNone = 2;

// `driver` with every operation it leaves out replaced by one that does nothing: those that
// answer report failure, and the service waits for its stop.
OutputDriver WithNoOpOperations(OutputDriver driver);

}  // namespace bm::sound
