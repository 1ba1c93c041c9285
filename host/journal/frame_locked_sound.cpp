#include "host/journal/frame_locked_sound.h"

#include <algorithm>
#include <chrono>

namespace bm::host {

namespace {

constexpr std::uint32_t kFrameBytes = 4;
// A mixer that does not come back within this long has stopped; the frame loop goes on.
constexpr std::chrono::seconds kMixWait{2};

}  // namespace

class FrameLockedSound::Device : public platform::AudioDevice {
public:
    explicit Device(FrameLockedSound& owner) : owner_(owner) {}
    ~Device() override { close(); }
    bool open(std::uint32_t rate, const std::uint8_t* loop, std::uint32_t loopBytes) override {
        return owner_.open(rate, loop, loopBytes);
    }
    std::uint64_t framesPlayed() override { return owner_.framesPlayed(); }
    void loopWritten() override { owner_.loopWritten(); }
    // Focus changes: an inactive window's frames are given no time, so nothing plays anyway.
    void pause(bool) override {}
    void setWakeUp(std::function<void()> wake) override { owner_.setWakeUp(std::move(wake)); }
    void close() override { owner_.close(); }

private:
    FrameLockedSound& owner_;
};

FrameLockedSound::FrameLockedSound(std::FILE* out) : out_(out) {}

FrameLockedSound::~FrameLockedSound() {
    if (out_ && std::fclose(out_) != 0) healthy_ = false;
}

std::unique_ptr<platform::AudioDevice> FrameLockedSound::makeDevice() { return std::make_unique<Device>(*this); }

bool FrameLockedSound::open(std::uint32_t rate, const std::uint8_t* loop, std::uint32_t loopBytes) {
    std::lock_guard guard(lock_);
    open_ = true;
    rate_ = rate;
    loop_ = loop;
    loopFrames_ = loopBytes / kFrameBytes;
    played_ = asked_ = flushed_ = 0;
    remainder_ = 0;
    return true;
}

std::uint64_t FrameLockedSound::framesPlayed() {
    std::lock_guard guard(lock_);
    asked_ = played_;
    return asked_;
}

// The pass wrote the loop up to what it read: that part goes to the file, in loop order.
void FrameLockedSound::loopWritten() {
    std::lock_guard guard(lock_);
    while (flushed_ < asked_) {
        const std::uint64_t at = flushed_ % loopFrames_;
        const std::uint64_t count = std::min<std::uint64_t>(asked_ - flushed_, loopFrames_ - at);
        const std::size_t bytes = count * kFrameBytes;
        if (std::fwrite(loop_ + at * kFrameBytes, 1, bytes, out_) != bytes) healthy_ = false;
        flushed_ += count;
    }
    written_.notify_all();
}

void FrameLockedSound::setWakeUp(std::function<void()> wake) {
    std::lock_guard guard(lock_);
    wakeMixer_ = std::move(wake);
}

void FrameLockedSound::close() {
    std::lock_guard guard(lock_);
    open_ = false;
    written_.notify_all();
}

void FrameLockedSound::advance(std::int32_t elapsedMs) {
    if (elapsedMs <= 0) return;
    std::uint64_t frames = 0;
    std::uint64_t largestStep = 0;
    {
        std::lock_guard guard(lock_);
        if (!open_) return;
        const std::uint64_t thousandths = static_cast<std::uint64_t>(elapsedMs) * rate_ + remainder_;
        frames = thousandths / 1000;
        remainder_ = thousandths % 1000;
        // Less than half the loop at a time: the mixer tells a step by where the loop's play
        // position moved, and a step of a whole loop would look like none.
        largestStep = std::max<std::uint64_t>(1, loopFrames_ / 2);
    }
    while (frames > 0) {
        const std::uint64_t step = std::min(frames, largestStep);
        advanceFrames(step);
        frames -= step;
    }
}

void FrameLockedSound::advanceFrames(std::uint64_t frames) {
    std::unique_lock guard(lock_);
    if (!open_ || frames == 0) return;
    played_ += frames;
    if (wakeMixer_) wakeMixer_();
    const std::uint64_t target = played_;
    written_.wait_for(guard, kMixWait, [&] { return !open_ || flushed_ >= target; });
}

}  // namespace bm::host
