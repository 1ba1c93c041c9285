#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/audio_device.h"
#include "platform/openal_output.h"
#include "sound/sound_records.h"

namespace bm::sound {

// What the drivers are given from outside and keep across opens.
struct DriverEnvironment {
    DriverEnvironment() = default;
    DriverEnvironment(platform::AudioDeviceFactory devices, std::function<std::uint32_t()> clock,
                      platform::OpenAlOutputFactory outputs = nullptr)
        : audioDevices(std::move(devices)), frameClock(std::move(clock)), openAlOutputs(std::move(outputs)) {}

    platform::AudioDeviceFactory audioDevices;    // the mixer driver's output
    std::function<std::uint32_t()> frameClock;    // the frame clock, read when a voice starts
    platform::OpenAlOutputFactory openAlOutputs;  // the DirectSound driver's output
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

// A PCM layout the DirectSound driver plays.
struct PcmFormat {
    std::uint16_t channels = 0;
    std::uint32_t rate = 0;
    std::uint32_t bytesPerSecond = 0;
    std::uint16_t blockAlign = 0;  // bytes per frame
    std::uint16_t bitsPerSample = 0;
};

// The DirectSound driver's fields.
struct DirectSoundState {
    std::unique_ptr<platform::OpenAlOutput> output;
    StreamRecord* head = nullptr;  // the streams playing
    StreamRecord* tail = nullptr;
    std::unique_ptr<std::mutex> lock;  // guards the stream list and every stream in it
    PcmFormat mono;
    PcmFormat stereo;
};

// The chosen driver's fields, cleared before each open attempt and after close.
struct DriverState {
    DriverEnvironment environment;  // kept when the driver fields are cleared
    MixerState mixer;
    DirectSoundState directSound;

    void clearDriverFields() {
        mixer = MixerState{};
        directSound = DirectSoundState{};
    }
    std::uint32_t frameClock() const { return environment.frameClock ? environment.frameClock() : 0; }
};

}  // namespace bm::sound
