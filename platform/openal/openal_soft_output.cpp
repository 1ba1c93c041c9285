/*
 * Drives OpenAL Soft through one device and one context, which open() makes current and close()
 * tears down. The buffer and source calls act on whatever context is current, so they need a
 * successful open() first. OpenAL keeps an error flag until it is read, so each of these methods
 * reads it before returning: either to report the result or to keep a failure from being blamed on
 * a later call. Buffers take the rate that open() stored.
 */
#include "platform/openal/openal_soft_output.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

namespace bm::platform {

namespace {

class OpenAlSoftOutput final : public OpenAlOutput {
public:
    ~OpenAlSoftOutput() override { close(); }

    // On failure the device or context already obtained stays in its member; close() or the
    // destructor releases it.
    bool open(std::uint32_t rate) override {
        device_ = alcOpenDevice(nullptr);
        if (!device_) return false;
        // Head-related filters and the limiter would change each side's level from the one asked
        // for; a sum that overflows clips, as in the software mixer.
        const ALCint attributes[] = {ALC_FREQUENCY, static_cast<ALCint>(rate), ALC_HRTF_SOFT, ALC_FALSE,
                                     ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE, 0};
        context_ = alcCreateContext(device_, attributes);
        if (!context_ || !alcMakeContextCurrent(context_)) return false;
        rate_ = static_cast<ALsizei>(rate);
        // Reading the flag here also clears it, so the first buffer or source call starts without
        // an old error.
        return alGetError() == AL_NO_ERROR;
    }

    // Runs from the destructor too, so each handle is nulled once released and a second call does
    // nothing. The order matters: a context must not be current when destroyed, and a device
    // cannot be closed while it still has contexts.
    void close() override {
        if (context_) {
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context_);
            context_ = nullptr;
        }
        if (device_) alcCloseDevice(device_);
        device_ = nullptr;
    }

    Name makeBuffer() override {
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        return alGetError() == AL_NO_ERROR ? buffer : 0;
    }

    bool fillBuffer(Name buffer, const std::int16_t* samples, std::uint32_t count) override {
        // OpenAL wants the size in bytes: 1000 samples are passed as 2000.
        alBufferData(buffer, AL_FORMAT_MONO16, samples, static_cast<ALsizei>(count * sizeof(std::int16_t)), rate_);
        return alGetError() == AL_NO_ERROR;
    }

    void deleteBuffer(Name buffer) override {
        const ALuint name = buffer;
        alDeleteBuffers(1, &name);
        // The result is dropped; the read only clears the flag.
        alGetError();
    }

    Name makeSource(Side side) override {
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) return 0;
        // At the listener's own place, straight to one side: all of the sound on that side and
        // none on the other, at any distance model.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
        alSource3f(source, AL_POSITION, side == Side::Left ? -1.0f : 1.0f, 0.0f, 0.0f);
        if (alGetError() == AL_NO_ERROR) return source;
        // The source exists but could not be set up, so it is deleted rather than leaked, and the
        // caller sees 0.
        deleteSource(source);
        return 0;
    }

    void deleteSource(Name source) override {
        const ALuint name = source;
        alDeleteSources(1, &name);
        alGetError();
    }

    bool attachBuffer(Name source, Name buffer) override {
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
        return alGetError() == AL_NO_ERROR;
    }

    void setGain(Name source, float gain) override {
        alSourcef(source, AL_GAIN, gain);
        alGetError();
    }

    // A source that has never been played, or is paused, also reports Stopped; Failed means the
    // query itself was refused, for example for a name that is no source.
    SourceState state(Name source) override {
        ALint state = AL_STOPPED;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        if (alGetError() != AL_NO_ERROR) return SourceState::Failed;
        return state == AL_PLAYING ? SourceState::Playing : SourceState::Stopped;
    }

    bool play(std::span<const Name> sources) override {
        // Rewound first: a source started again while playing would otherwise glide from its old
        // gains to the new ones over the first update instead of starting at them.
        alSourceRewindv(static_cast<ALsizei>(sources.size()), sources.data());
        alSourcePlayv(static_cast<ALsizei>(sources.size()), sources.data());
        return alGetError() == AL_NO_ERROR;
    }

    void stop(std::span<const Name> sources) override {
        alSourceStopv(static_cast<ALsizei>(sources.size()), sources.data());
        alGetError();
    }

    bool queueBuffers(Name source, std::span<const Name> buffers) override {
        alSourceQueueBuffers(source, static_cast<ALsizei>(buffers.size()), buffers.data());
        return alGetError() == AL_NO_ERROR;
    }

    std::uint32_t buffersPlayed(Name source) override {
        ALint played = 0;
        alGetSourcei(source, AL_BUFFERS_PROCESSED, &played);
        // An error counts as nothing played, so a caller never unqueues buffers on the strength of
        // a failed query.
        return alGetError() == AL_NO_ERROR && played > 0 ? static_cast<std::uint32_t>(played) : 0;
    }

    bool unqueueBuffers(Name source, std::span<Name> taken) override {
        alSourceUnqueueBuffers(source, static_cast<ALsizei>(taken.size()), taken.data());
        return alGetError() == AL_NO_ERROR;
    }

    std::uint32_t queueOffset(Name source) override {
        ALint offset = 0;
        alGetSourcei(source, AL_SAMPLE_OFFSET, &offset);
        return alGetError() == AL_NO_ERROR && offset > 0 ? static_cast<std::uint32_t>(offset) : 0;
    }

private:
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    ALsizei rate_ = 0;
};

// Spans of Name are handed to OpenAL as arrays of ALuint, so both must have the same size.
static_assert(sizeof(OpenAlOutput::Name) == sizeof(ALuint));

}  // namespace

std::unique_ptr<OpenAlOutput> MakeOpenAlSoftOutput() { return std::make_unique<OpenAlSoftOutput>(); }

}  // namespace bm::platform
