#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/openal_output.h"

namespace bm::platform {

// OpenAL for tests: its outputs play only when the test says so, summing every playing source
// into the side it is heard on, and what they played is kept to be read back. Outlives every
// output it makes; thread-safe, as OpenAL is.
class FakeOpenAl {
public:
    using Name = OpenAlOutput::Name;
    using Side = OpenAlOutput::Side;

    OpenAlOutputFactory factory();

    // Plays `frames` frames of every playing source of the open output.
    void play(std::uint32_t frames);
    // What was heard on one side since the output opened, one value a frame (sample x gain).
    std::vector<float> heard(Side side) const;
    bool isOpen() const;
    std::uint32_t rate() const;
    std::size_t liveSources() const;
    std::size_t liveBuffers() const;
    // Gains set on any source since the output opened.
    int gainsSet() const;
    float gainOf(Name source) const;
    bool isPlaying(Name source) const;
    // Makes the next opens fail.
    void setFailOpen(bool fail);
    // Sources beyond this many at once cannot be made.
    void setSourceLimit(std::size_t limit);
    // Makes the state of this source fail to be read.
    void setStateFails(Name source);

private:
    friend class FakeOpenAlOutput;
    struct Source {
        Side side = Side::Left;
        float gain = 1.0f;
        bool playing = false;
        bool stateFails = false;
        std::vector<Name> queue;    // the attached buffer, or the queued ones, in order
        std::size_t current = 0;    // index in the queue of the buffer playing
        std::uint32_t offset = 0;   // samples into that buffer
    };

    void advance(Source& source, std::vector<float>& left, std::vector<float>& right, std::uint32_t frames);

    mutable std::mutex mutex_;
    bool failOpen_ = false;
    bool open_ = false;
    std::uint32_t rate_ = 0;
    std::size_t sourceLimit_ = SIZE_MAX;
    Name nextName_ = 1;
    std::map<Name, Source> sources_;
    std::map<Name, std::vector<std::int16_t>> buffers_;
    std::vector<float> heard_[2];
    int gainsSet_ = 0;
};

}  // namespace bm::platform
