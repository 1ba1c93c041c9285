#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace bm::platform {

// The OpenAL calls of the buffer output driver, on one device and one context. Every buffer
// holds mono signed 16-bit samples at the device's rate; every source is heard on one side of
// the stereo output only, so that two sources give a sound its exact level on each side.
class OpenAlOutput {
public:
    using Name = std::uint32_t;  // 0 names nothing
    enum class Side : std::uint32_t { Left = 0, Right = 1 };
    enum class SourceState { Playing, Stopped, Failed };

    virtual ~OpenAlOutput() = default;
    // The default device and a context mixing at `rate` frames per second; false when either
    // cannot be had.
    virtual bool open(std::uint32_t rate) = 0;
    // Lets go of the context and the device; safe when open failed or was never called.
    virtual void close() = 0;

    // 0 when no buffer can be made.
    virtual Name makeBuffer() = 0;
    // Replaces the buffer's samples; the buffer must be on no source. False on failure.
    virtual bool fillBuffer(Name buffer, const std::int16_t* samples, std::uint32_t count) = 0;
    virtual void deleteBuffer(Name buffer) = 0;

    // A stopped source heard only on `side`, at gain 1; 0 when none can be made.
    virtual Name makeSource(Side side) = 0;
    virtual void deleteSource(Name source) = 0;
    // The buffer the stopped source plays; 0 detaches it and empties its queue.
    virtual bool attachBuffer(Name source, Name buffer) = 0;
    // Linear gain, 0..1.
    virtual void setGain(Name source, float gain) = 0;
    virtual SourceState state(Name source) = 0;
    // Starts the sources together, each from the beginning of its buffer or queue; a source that
    // is playing starts again.
    virtual bool play(std::span<const Name> sources) = 0;
    virtual void stop(std::span<const Name> sources) = 0;

    // Appends buffers to the source's queue.
    virtual bool queueBuffers(Name source, std::span<const Name> buffers) = 0;
    // How many buffers at the front of the queue have been played through.
    virtual std::uint32_t buffersPlayed(Name source) = 0;
    // Takes played buffers off the front of the queue, as many as `taken` holds.
    virtual bool unqueueBuffers(Name source, std::span<Name> taken) = 0;
    // Samples played from the start of the first buffer still queued.
    virtual std::uint32_t queueOffset(Name source) = 0;
};

// Makes a closed output; null when OpenAL cannot be reached.
using OpenAlOutputFactory = std::function<std::unique_ptr<OpenAlOutput>()>;

}  // namespace bm::platform
