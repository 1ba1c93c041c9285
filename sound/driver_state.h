#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/audio_device.h"
#include "sound/sound_records.h"

namespace bm::sound {

// What the drivers are given from outside and keep across opens.
struct DriverEnvironment {
    platform::AudioDeviceFactory audioDevices;   // the mixer driver's output
    std::function<std::uint32_t()> frameClock;   // the frame clock, read when a voice starts
};

struct LoopBufferDeleter {
    void operator()(std::uint8_t* bytes) const;
};

// The mixer driver's fields.
struct MixerState {
    std::unique_ptr<platform::AudioDevice> device;
    // The looping buffer the device plays; written only where it has just been played.
    std::unique_ptr<std::uint8_t[], LoopBufferDeleter> loop;
    std::uint32_t loopBytes = 0;
    std::uint32_t writePosition = 0;  // byte offset up to which the mixer has written
    VoiceSlot* head = nullptr;        // the play list
    VoiceSlot* tail = nullptr;
    std::unique_ptr<std::mutex> lock;  // guards the play list and every record in it
};

// The chosen driver's fields, cleared before each open attempt and after close.
struct DriverState {
    DriverEnvironment environment;  // kept when the driver fields are cleared
    MixerState mixer;

    void clearDriverFields() { mixer = MixerState{}; }
    std::uint32_t frameClock() const { return environment.frameClock ? environment.frameClock() : 0; }
};

}  // namespace bm::sound
