#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio_device.h"

namespace bm::platform {

// Sound output for tests: its devices play only when the test says so, and what they played is
// kept to be read back. Outlives every device it makes.
class FakeAudioOutput {
public:
    AudioDeviceFactory factory();

    // Plays `frames` frames of the open, unpaused device's loop; nothing otherwise.
    void play(std::uint32_t frames);
    // Every sample played since the device opened, left and right interleaved.
    std::vector<std::int16_t> heard() const;
    bool isOpen() const;
    bool isPaused() const;
    std::uint32_t rate() const;
    std::uint32_t loopBytes() const;
    int devicesMade() const;
    // Makes the next opens fail.
    void setFailOpen(bool fail);

private:
    friend class FakeAudioDevice;
    mutable std::mutex mutex_;
    bool failOpen_ = false;
    bool open_ = false;
    bool paused_ = false;
    std::uint32_t rate_ = 0;
    const std::uint8_t* loop_ = nullptr;
    std::uint32_t loopBytes_ = 0;
    std::uint32_t readOffset_ = 0;
    std::uint64_t frames_ = 0;
    int devicesMade_ = 0;
    std::vector<std::int16_t> heard_;
};

}  // namespace bm::platform
