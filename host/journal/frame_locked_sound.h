#pragma once
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/audio_device.h"

namespace bm::host {

// A sound output that advances only when the frame loop says so, by the milliseconds each frame
// was given, and writes what the mixer made to a file (raw signed 16-bit stereo frames). The
// mixer still mixes on its own thread, but the frame loop waits for each pass: every sound a
// script starts in a frame begins at the same sample in every run with the same frame times.
// A replay with BRIGHTMINE_REPLAY_SOUND uses it, so that two replays capture the same bytes.
class FrameLockedSound {
public:
    // Takes the file over.
    explicit FrameLockedSound(std::FILE* out);
    ~FrameLockedSound();
    FrameLockedSound(const FrameLockedSound&) = delete;
    FrameLockedSound& operator=(const FrameLockedSound&) = delete;

    // The device the sound engine opens; one at a time, for the run's engine.
    std::unique_ptr<platform::AudioDevice> makeDevice();
    // Lets the output play `elapsedMs` more (with the fractions of a frame carried over) and
    // returns once the mixer has written it. Nothing while no device is open.
    void advance(std::int32_t elapsedMs);
    // False once a write to the file failed.
    bool healthy() const { return healthy_; }

private:
    class Device;
    friend class Device;

    bool open(std::uint32_t rate, const std::uint8_t* loop, std::uint32_t loopBytes);
    std::uint64_t framesPlayed();
    void loopWritten();
    void close();
    void setWakeUp(std::function<void()> wake);
    void advanceFrames(std::uint64_t frames);

    std::FILE* out_;
    bool healthy_ = true;
    std::mutex lock_;
    std::condition_variable written_;
    bool open_ = false;
    std::uint32_t rate_ = 0;
    const std::uint8_t* loop_ = nullptr;
    std::uint32_t loopFrames_ = 0;
    std::uint64_t played_ = 0;   // what the mixer may fill up to
    std::uint64_t asked_ = 0;    // what the mixer's pass under way read
    std::uint64_t flushed_ = 0;  // what is in the file
    std::uint64_t remainder_ = 0;  // thousandths of a frame carried to the next advance
    std::function<void()> wakeMixer_;  // set while the mixer's service runs
};

}  // namespace bm::host
