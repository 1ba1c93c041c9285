/*
 * Simulates a sound device whose playback moves only when play() is called. The devices keep
 * almost nothing themselves: open, pause and close write into the FakeAudioOutput that made them,
 * and play() reads the loop from there, recording the samples. One mutex guards that shared state,
 * so the two sides may run on different threads.
 */
#include "platform/fake/fake_audio_output.h"

#include <cstring>

namespace bm::platform {

class FakeAudioDevice : public AudioDevice {
public:
    explicit FakeAudioDevice(FakeAudioOutput& output) : output_(output) {}
    ~FakeAudioDevice() override { close(); }

    bool open(std::uint32_t rate, const std::uint8_t* loop, std::uint32_t loopBytes) override {
        std::lock_guard guard(output_.mutex_);
        // opened_ stays false, so a later close() does nothing and the output keeps its earlier
        // state.
        if (output_.failOpen_) return false;
        output_.open_ = true;
        output_.paused_ = false;
        output_.rate_ = rate;
        output_.loop_ = loop;
        output_.loopBytes_ = loopBytes;
        output_.readOffset_ = 0;
        output_.frames_ = 0;
        output_.heard_.clear();
        opened_ = true;
        return true;
    }

    std::uint64_t framesPlayed() override {
        std::lock_guard guard(output_.mutex_);
        return output_.frames_;
    }

    // There is no copy to refresh, as play() reads the caller's bytes directly. Taking the lock
    // makes writes done before this call visible to a later play() on another thread.
    void loopWritten() override { std::lock_guard guard(output_.mutex_); }

    void pause(bool paused) override {
        std::lock_guard guard(output_.mutex_);
        output_.paused_ = paused;
    }

    void close() override {
        // Makes a repeated close harmless, including the one from the destructor.
        if (!opened_) return;
        std::lock_guard guard(output_.mutex_);
        output_.open_ = false;
        // Only the loop pointer goes; the samples, rate and frame count stay readable until the
        // next open.
        output_.loop_ = nullptr;
        opened_ = false;
    }

private:
    FakeAudioOutput& output_;
    bool opened_ = false;
};

AudioDeviceFactory FakeAudioOutput::factory() {
    return [this]() -> std::unique_ptr<AudioDevice> {
        std::lock_guard guard(mutex_);
        // Counts devices made, whether or not they are ever opened.
        ++devicesMade_;
        return std::make_unique<FakeAudioDevice>(*this);
    };
}

void FakeAudioOutput::play(std::uint32_t frames) {
    std::lock_guard guard(mutex_);
    if (!open_ || paused_) return;
    for (std::uint32_t i = 0; i < frames; ++i) {
        std::int16_t sample[2];
        // Copied bytewise, since the loop is a byte array that need not be aligned for 16-bit
        // values.
        std::memcpy(sample, loop_ + readOffset_, sizeof sample);
        heard_.insert(heard_.end(), sample, sample + 2);
        // Wraps at the loop's end: with 8 bytes the offset goes 0, 4, 0.
        readOffset_ = (readOffset_ + sizeof sample) % loopBytes_;
    }
    frames_ += frames;
}

std::vector<std::int16_t> FakeAudioOutput::heard() const {
    std::lock_guard guard(mutex_);
    return heard_;
}

bool FakeAudioOutput::isOpen() const {
    std::lock_guard guard(mutex_);
    return open_;
}

bool FakeAudioOutput::isPaused() const {
    std::lock_guard guard(mutex_);
    return paused_;
}

std::uint32_t FakeAudioOutput::rate() const {
    std::lock_guard guard(mutex_);
    return rate_;
}

std::uint32_t FakeAudioOutput::loopBytes() const {
    std::lock_guard guard(mutex_);
    return loopBytes_;
}

int FakeAudioOutput::devicesMade() const {
    std::lock_guard guard(mutex_);
    return devicesMade_;
}

void FakeAudioOutput::setFailOpen(bool fail) {
    std::lock_guard guard(mutex_);
    failOpen_ = fail;
}

}  // namespace bm::platform
