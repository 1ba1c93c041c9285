/*
 * Simulates OpenAL sources and buffers in memory. Output methods edit the state held by the shared
 * FakeOpenAl, and sound moves on only in FakeOpenAl::play, where advance walks a source through
 * its queue and adds its samples to one side. Methods that touch the shared state lock its mutex,
 * which is not recursive, so the helpers find, inUse and advance take no lock and expect it held.
 * A source's `current` index splits its queue: buffers before it count as played and may be
 * unqueued, those from it on are still to be heard.
 */
#include "platform/fake/fake_openal_output.h"

#include <algorithm>

namespace bm::platform {

class FakeOpenAlOutput final : public OpenAlOutput {
public:
    explicit FakeOpenAlOutput(FakeOpenAl& al) : al_(al) {}
    ~FakeOpenAlOutput() override { close(); }

    bool open(std::uint32_t rate) override {
        std::lock_guard guard(al_.mutex_);
        // A failed open leaves the earlier rate and recording as they were.
        if (al_.failOpen_) return false;
        al_.open_ = true;
        al_.rate_ = rate;
        // The recording and the gain count start afresh with each open, while sources and buffers
        // live on.
        al_.heard_[0].clear();
        al_.heard_[1].clear();
        al_.gainsSet_ = 0;
        opened_ = true;
        return true;
    }

    void close() override {
        std::lock_guard guard(al_.mutex_);
        // Only an output whose own open succeeded clears the shared flag, so destroying one that
        // failed to open does not close another.
        if (opened_) al_.open_ = false;
        opened_ = false;
    }

    Name makeBuffer() override {
        std::lock_guard guard(al_.mutex_);
        // Buffers and sources draw names from one counter that starts at 1, which leaves 0 free to
        // mean "no buffer" in attachBuffer and "not made" in makeSource.
        const Name name = al_.nextName_++;
        al_.buffers_[name];
        return name;
    }

    bool fillBuffer(Name buffer, const std::int16_t* samples, std::uint32_t count) override {
        std::lock_guard guard(al_.mutex_);
        auto found = al_.buffers_.find(buffer);
        // A buffer in any source's queue is refused, even one already played: it must be unqueued
        // or detached first.
        if (found == al_.buffers_.end() || inUse(buffer)) return false;
        found->second.assign(samples, samples + count);
        return true;
    }

    void deleteBuffer(Name buffer) override {
        std::lock_guard guard(al_.mutex_);
        // A buffer still queued is kept, because advance and queueOffset look up queued names with
        // operator[], which would quietly create an empty buffer for an erased one.
        if (!inUse(buffer)) al_.buffers_.erase(buffer);
    }

    Name makeSource(Side side) override {
        std::lock_guard guard(al_.mutex_);
        if (al_.sources_.size() >= al_.sourceLimit_) return 0;
        const Name name = al_.nextName_++;
        al_.sources_[name].side = side;
        return name;
    }

    void deleteSource(Name source) override {
        std::lock_guard guard(al_.mutex_);
        al_.sources_.erase(source);
    }

    bool attachBuffer(Name source, Name buffer) override {
        std::lock_guard guard(al_.mutex_);
        FakeOpenAl::Source* found = find(source);
        // The source must not be playing. Buffer 0 is accepted and just empties the queue, which
        // releases the buffers it held.
        if (!found || found->playing || (buffer != 0 && !al_.buffers_.contains(buffer))) return false;
        found->queue.clear();
        if (buffer != 0) found->queue.push_back(buffer);
        found->current = 0;
        found->offset = 0;
        return true;
    }

    void setGain(Name source, float gain) override {
        std::lock_guard guard(al_.mutex_);
        if (FakeOpenAl::Source* found = find(source)) {
            found->gain = gain;
            ++al_.gainsSet_;
        }
    }

    SourceState state(Name source) override {
        std::lock_guard guard(al_.mutex_);
        FakeOpenAl::Source* found = find(source);
        if (!found || found->stateFails) return SourceState::Failed;
        return found->playing ? SourceState::Playing : SourceState::Stopped;
    }

    bool play(std::span<const Name> sources) override {
        std::lock_guard guard(al_.mutex_);
        // All names are checked before any source starts, so one unknown name leaves every source
        // as it was.
        for (Name source : sources) {
            if (!find(source)) return false;
        }
        for (Name source : sources) {
            FakeOpenAl::Source& found = *find(source);
            // A stopped queue starts from its first buffer still queued.
            found.current = 0;
            found.offset = 0;
            // A source with nothing queued stays stopped, yet the call still succeeds.
            found.playing = !found.queue.empty();
        }
        return true;
    }

    void stop(std::span<const Name> sources) override {
        std::lock_guard guard(al_.mutex_);
        for (Name source : sources) {
            if (FakeOpenAl::Source* found = find(source)) {
                found->playing = false;
                // Stopping counts the whole queue as played, so buffersPlayed reports all of it
                // and all of it can be unqueued.
                found->current = found->queue.size();
                found->offset = 0;
            }
        }
    }

    bool queueBuffers(Name source, std::span<const Name> buffers) override {
        std::lock_guard guard(al_.mutex_);
        FakeOpenAl::Source* found = find(source);
        if (!found) return false;
        for (Name buffer : buffers) {
            if (!al_.buffers_.contains(buffer)) return false;
        }
        // Queueing does not restart a source that ran dry. `current` stays at the old end, so the
        // new buffers count as unplayed until play() starts again from the front of the queue.
        found->queue.insert(found->queue.end(), buffers.begin(), buffers.end());
        return true;
    }

    std::uint32_t buffersPlayed(Name source) override {
        std::lock_guard guard(al_.mutex_);
        FakeOpenAl::Source* found = find(source);
        return found ? static_cast<std::uint32_t>(std::min(found->current, found->queue.size())) : 0;
    }

    bool unqueueBuffers(Name source, std::span<Name> taken) override {
        std::lock_guard guard(al_.mutex_);
        FakeOpenAl::Source* found = find(source);
        // Asking for more buffers than have been played fails as a whole and takes none.
        if (!found || taken.size() > std::min(found->current, found->queue.size())) return false;
        std::copy_n(found->queue.begin(), taken.size(), taken.begin());
        found->queue.erase(found->queue.begin(), found->queue.begin() + static_cast<std::ptrdiff_t>(taken.size()));
        // The index moves back with the queue's front so that it still names the same buffer: with
        // `current` at 3, taking 2 leaves it at 1.
        found->current -= taken.size();
        return true;
    }

    std::uint32_t queueOffset(Name source) override {
        std::lock_guard guard(al_.mutex_);
        FakeOpenAl::Source* found = find(source);
        if (!found || !found->playing) return 0;
        // Counted from the front of the queue, including buffers played but not yet unqueued: two
        // played buffers of 100 samples and 30 samples into the third give 230. Unqueueing
        // therefore lowers the result.
        std::uint32_t offset = found->offset;
        for (std::size_t i = 0; i < found->current; ++i) {
            offset += static_cast<std::uint32_t>(al_.buffers_[found->queue[i]].size());
        }
        return offset;
    }

private:
    FakeOpenAl::Source* find(Name source) {
        auto found = al_.sources_.find(source);
        return found == al_.sources_.end() ? nullptr : &found->second;
    }

    bool inUse(Name buffer) const {
        return std::any_of(al_.sources_.begin(), al_.sources_.end(), [buffer](const auto& entry) {
            return std::find(entry.second.queue.begin(), entry.second.queue.end(), buffer) != entry.second.queue.end();
        });
    }

    FakeOpenAl& al_;
    bool opened_ = false;
};

OpenAlOutputFactory FakeOpenAl::factory() {
    return [this] { return std::make_unique<FakeOpenAlOutput>(*this); };
}

// Adds one source's next samples to its side; both vectors must hold at least `frames` values.
// When the queue runs out midway the source stops and adds nothing to the remaining frames.
void FakeOpenAl::advance(Source& source, std::vector<float>& left, std::vector<float>& right, std::uint32_t frames) {
    std::vector<float>& out = source.side == Side::Left ? left : right;
    for (std::uint32_t frame = 0; frame < frames && source.playing; ++frame) {
        // A loop rather than a single step, so that empty buffers in a row are passed over without
        // using up a frame.
        while (source.current < source.queue.size() && source.offset >= buffers_[source.queue[source.current]].size()) {
            ++source.current;
            source.offset = 0;
        }
        if (source.current >= source.queue.size()) {
            source.playing = false;
            break;
        }
        out[frame] += source.gain * buffers_[source.queue[source.current]][source.offset++];
    }
    // A buffer played to its end counts as played at once, as in OpenAL.
    while (source.playing && source.current < source.queue.size() &&
           source.offset >= buffers_[source.queue[source.current]].size()) {
        // With a single 100-sample buffer and play(100), the loop above ends at offset 100. Moving
        // on here lets buffersPlayed report 1 and the source read as stopped without another
        // play().
        ++source.current;
        source.offset = 0;
        if (source.current >= source.queue.size()) source.playing = false;
    }
}

void FakeOpenAl::play(std::uint32_t frames) {
    std::lock_guard guard(mutex_);
    // While the output is closed, playing sources keep their place and nothing is recorded.
    if (!open_) return;
    // Both sides get `frames` values even when no source plays, so silence is recorded as zeros
    // and an index into heard() is the frame number since opening.
    std::vector<float> left(frames);
    std::vector<float> right(frames);
    for (auto& entry : sources_) advance(entry.second, left, right, frames);
    heard_[0].insert(heard_[0].end(), left.begin(), left.end());
    heard_[1].insert(heard_[1].end(), right.begin(), right.end());
}

std::vector<float> FakeOpenAl::heard(Side side) const {
    std::lock_guard guard(mutex_);
    // The Side values must be 0 for left and 1 for right, matching the order in which play() fills
    // the array.
    return heard_[static_cast<std::size_t>(side)];
}

bool FakeOpenAl::isOpen() const {
    std::lock_guard guard(mutex_);
    return open_;
}

std::uint32_t FakeOpenAl::rate() const {
    std::lock_guard guard(mutex_);
    return rate_;
}

std::size_t FakeOpenAl::liveSources() const {
    std::lock_guard guard(mutex_);
    return sources_.size();
}

std::size_t FakeOpenAl::liveBuffers() const {
    std::lock_guard guard(mutex_);
    return buffers_.size();
}

int FakeOpenAl::gainsSet() const {
    std::lock_guard guard(mutex_);
    return gainsSet_;
}

float FakeOpenAl::gainOf(Name source) const {
    std::lock_guard guard(mutex_);
    auto found = sources_.find(source);
    // An unknown source gives -1.
    return found == sources_.end() ? -1.0f : found->second.gain;
}

bool FakeOpenAl::isPlaying(Name source) const {
    std::lock_guard guard(mutex_);
    auto found = sources_.find(source);
    return found != sources_.end() && found->second.playing;
}

void FakeOpenAl::setFailOpen(bool fail) {
    std::lock_guard guard(mutex_);
    failOpen_ = fail;
}

void FakeOpenAl::setSourceLimit(std::size_t limit) {
    std::lock_guard guard(mutex_);
    // Checked only when a source is made: lowering the limit leaves existing sources alone.
    sourceLimit_ = limit;
}

void FakeOpenAl::setStateFails(Name source) {
    std::lock_guard guard(mutex_);
    sources_[source].stateFails = true;
}

}  // namespace bm::platform
