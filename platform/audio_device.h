#pragma once
#include <cstdint>
#include <functional>
#include <memory>

namespace bm::platform {

// A sound output that plays one buffer of signed 16-bit stereo frames (left first) over and
// over, counting the frames it has played.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Starts playing `loop` from its start at `rate` frames per second. The bytes stay the
    // caller's and must outlive close(). False when no device could be opened.
    virtual bool open(std::uint32_t rate, const std::uint8_t* loop, std::uint32_t loopBytes) = 0;
    // Frames played since open; stands still while paused.
    virtual std::uint64_t framesPlayed() = 0;
    // The caller has written new sound into the part of the loop already played: later reads
    // of the device must see it.
    virtual void loopWritten() = 0;
    virtual void pause(bool paused) = 0;
    // A device whose play position moves only when it is told to (one advanced frame by frame)
    // calls `wake` each time it moves, so that the mixer need not wait for its next pass; a
    // device that plays in real time has no use for it.
    virtual void setWakeUp(std::function<void()> wake) { (void)wake; }
    // Stops playing and lets go of the loop; safe when open failed or was never called.
    virtual void close() = 0;
};

// Makes a closed device; null when the platform has no sound output.
using AudioDeviceFactory = std::function<std::unique_ptr<AudioDevice>()>;

}  // namespace bm::platform
