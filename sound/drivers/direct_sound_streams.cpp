#include "sound/drivers/direct_sound_streams.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>

#include "sound/aligned_bytes.h"
#include "sound/drivers/direct_sound_levels.h"
#include "sound/drivers/direct_sound_sources.h"

namespace bm::sound {

namespace {

using platform::OpenAlOutput;

constexpr std::int32_t kNotPlaying = -1;

// The layout of the stream's ring: the driver's mono or stereo format.
const PcmFormat& FormatOf(const DirectSoundState& state, const StreamRecord& stream) {
    return stream.header.isStereo() ? state.stereo : state.mono;
}

void AdvanceWrite(StreamRecord& stream, std::uint32_t bytes) {
    const auto position = static_cast<std::uint32_t>(stream.buffered.writePosition);
    stream.buffered.writePosition = static_cast<std::int32_t>((position + bytes) % kStreamRingBytes);
}

void LinkAtHead(DirectSoundState& state, StreamRecord& stream) {
    stream.buffered.previous = nullptr;
    stream.buffered.next = state.head;
    if (state.head) state.head->buffered.previous = &stream;
    state.head = &stream;
    if (!state.tail) state.tail = &stream;
}

void Unlink(DirectSoundState& state, StreamRecord& stream) {
    BufferedStream& fields = stream.buffered;
    (fields.previous ? fields.previous->buffered.next : state.head) = fields.next;
    (fields.next ? fields.next->buffered.previous : state.tail) = fields.previous;
    fields.next = nullptr;
    fields.previous = nullptr;
}

// The buffer a source of `side` queues for a piece: its own channel's, or the one channel of
// a mono stream.
std::uint32_t PieceBuffer(const StreamRecord& stream, std::uint32_t piece, std::uint32_t side) {
    return stream.buffered.pieces[piece][stream.header.isStereo() ? side : 0];
}

// Copies a piece of the ring into its buffers and queues it behind the others on both sources.
void QueuePiece(DirectSoundState& state, StreamRecord& stream, std::uint32_t piece) {
    OpenAlOutput& output = *state.output;
    const std::uint32_t channels = FormatOf(state, stream).channels;
    const std::uint32_t frames = kStreamRingPieceBytes / FormatOf(state, stream).blockAlign;
    std::array<std::int16_t, kStreamRingPieceBytes / 2> samples;
    const std::uint8_t* bytes = stream.header.data + piece * kStreamRingPieceBytes;
    for (std::uint32_t channel = 0; channel < channels; ++channel) {
        CopyChannel(bytes, frames, channels, channel, samples.data());
        output.fillBuffer(stream.buffered.pieces[piece][channel], samples.data(), frames);
    }
    for (std::uint32_t side = 0; side < 2; ++side) {
        const std::uint32_t buffer = PieceBuffer(stream, piece, side);
        output.queueBuffers(stream.buffered.sources[side], std::span(&buffer, 1));
    }
}

// Takes the played pieces off both queues and queues them again with what the ring now holds.
void RequeuePlayed(DirectSoundState& state, StreamRecord& stream, std::uint32_t played) {
    OpenAlOutput& output = *state.output;
    BufferedStream& fields = stream.buffered;
    std::array<std::uint32_t, kStreamRingPieces> taken{};
    for (std::uint32_t side = 0; side < 2; ++side) {
        output.unqueueBuffers(fields.sources[side], std::span(taken.data(), played));
    }
    for (std::uint32_t i = 0; i < played; ++i) {
        QueuePiece(state, stream, (fields.firstQueuedPiece + i) % kStreamRingPieces);
    }
    fields.firstQueuedPiece = (fields.firstQueuedPiece + played) % kStreamRingPieces;
}

// Refills [write position, write position + span) of the ring, in two parts when it wraps.
void RefillSpan(StreamRecord& stream, std::uint32_t span) {
    std::uint8_t* ring = stream.header.data;
    const auto write = static_cast<std::uint32_t>(stream.buffered.writePosition);
    const std::uint32_t first = std::min(span, kStreamRingBytes - write);
    RefillStep(stream, ring + write, ring + write + first);
    if (span > first) RefillStep(stream, ring, ring + (span - first));
}

void ServiceStream(DirectSoundState& state, StreamRecord& stream) {
    OpenAlOutput& output = *state.output;
    BufferedStream& fields = stream.buffered;
    // What has been played is read before where the play position is, so that every piece
    // counted as played lies wholly behind that position and is refilled before it is queued.
    const std::uint32_t played =
        std::min({output.buffersPlayed(fields.sources[0]), output.buffersPlayed(fields.sources[1]), kStreamRingPieces});
    const bool starved = output.state(fields.sources[0]) == OpenAlOutput::SourceState::Stopped;
    const std::uint32_t queueStart = fields.firstQueuedPiece * kStreamRingPieceBytes;
    const auto write = static_cast<std::uint32_t>(fields.writePosition);
    std::uint32_t span = 0;
    if (starved) {
        // The whole queue has been played, to the end of the ring ahead of the front piece.
        span = kStreamRingBytes - PlayedSpan(write, queueStart);
    } else {
        const std::uint32_t play = queueStart + output.queueOffset(fields.sources[0]) * FormatOf(state, stream).blockAlign;
        span = PlayedSpan(play % kStreamRingBytes, write);
    }
    RefillSpan(stream, span);
    if (stream.header.length > kStreamRingBytes) {
        output.stop(fields.sources);
        fields.writePosition = kNotPlaying;
        Unlink(state, stream);
        return;
    }
    RequeuePlayed(state, stream, played);
    if (starved) output.play(fields.sources);
}

void DeleteStreamBuffers(OpenAlOutput& output, StreamRecord& stream) {
    for (auto& piece : stream.buffered.pieces) DeleteBuffers(output, piece);
}

}  // namespace

void RefillStep(StreamRecord& stream, std::uint8_t* from, std::uint8_t* to) {
    bool answeredEmpty = false;
    while (from < to) {
        const auto room = static_cast<std::uint32_t>(to - from);
        std::uint32_t written = room;
        const bool more = stream.header.refill(from, written, stream.header.user);
        written = std::min(written, room);  // a source that claims more than it was given
        AdvanceWrite(stream, written);
        from += written;
        // A looping source answers once with nothing while it starts over; one that answers so
        // twice in a row would keep this loop going for ever, and is taken as ended.
        const bool stalled = written == 0 && answeredEmpty;
        answeredEmpty = written == 0;
        if ((!more && written == 0) || stalled) {
            const auto silence = static_cast<std::uint32_t>(to - from);
            std::memset(from, 0, silence);
            stream.header.length += silence;
            AdvanceWrite(stream, silence);
            return;
        }
    }
}

bool CreateBufferedStream(DirectSoundState& state, StreamRecord& stream, bool stereo) {
    OpenAlOutput& output = *state.output;
    BufferedStream& fields = stream.buffered;
    fields = BufferedStream{};
    fields.writePosition = kNotPlaying;
    stream.header.flags = stereo ? kSampleFlagStereo : 0;
    stream.header.length = 0;
    stream.header.data = AllocateSoundBytes(kStreamRingBytes);
    bool made = stream.header.data && MakeSidePair(output, fields.sources);
    for (auto& piece : fields.pieces) {
        for (std::uint32_t channel = 0; made && channel < FormatOf(state, stream).channels; ++channel) {
            piece[channel] = output.makeBuffer();
            made = piece[channel] != 0;
        }
    }
    if (made) return true;
    DeleteSources(output, fields.sources);
    DeleteStreamBuffers(output, stream);
    FreeSoundBytes(stream.header.data);
    stream.header.data = nullptr;
    return false;
}

void StopBufferedStream(DirectSoundState& state, StreamRecord& stream) {
    // Stopped under the lock: a pass that found the sources stopped while the stream is still
    // listed would take it for a starved queue and start it again.
    std::lock_guard guard(*state.lock);
    state.output->stop(stream.buffered.sources);
    if (stream.buffered.writePosition == kNotPlaying) return;
    Unlink(state, stream);
    stream.buffered.writePosition = kNotPlaying;
}

void ReleaseBufferedStream(DirectSoundState& state, StreamRecord& stream) {
    StopBufferedStream(state, stream);
    OpenAlOutput& output = *state.output;
    DeleteSources(output, stream.buffered.sources);
    DeleteStreamBuffers(output, stream);
    FreeSoundBytes(stream.header.data);
    stream.header.data = nullptr;
}

bool StartBufferedStream(DirectSoundState& state, StreamRecord& stream, StreamRefill refill, void* user,
                         SoundVolume left, SoundVolume right) {
    OpenAlOutput& output = *state.output;
    BufferedStream& fields = stream.buffered;
    // The whole start happens under the lock, so that no pass sees the stream listed and not
    // yet playing.
    std::lock_guard guard(*state.lock);
    if (fields.writePosition == kNotPlaying) LinkAtHead(state, stream);
    fields.writePosition = 0;
    output.stop(fields.sources);
    for (std::uint32_t source : fields.sources) output.attachBuffer(source, 0);
    fields.firstQueuedPiece = 0;
    stream.header.refill = refill;
    stream.header.user = user;
    stream.header.length = 0;
    RefillStep(stream, stream.header.data, stream.header.data + kStreamRingBytes);
    for (std::uint32_t piece = 0; piece < kStreamRingPieces; ++piece) QueuePiece(state, stream, piece);
    ApplyVolumePan(output, fields.sources, fields.cachedVolume, fields.cachedPan, VolumePanOfLevels(left, right));
    return output.play(fields.sources);
}

void SetBufferedStreamVolume(DirectSoundState& state, SoundVolume left, SoundVolume right) {
    const VolumePan volumePan = VolumePanOfLevels(left, right);
    std::lock_guard guard(*state.lock);
    for (StreamRecord* stream = state.head; stream; stream = stream->buffered.next) {
        ApplyVolumePan(*state.output, stream->buffered.sources, stream->buffered.cachedVolume,
                       stream->buffered.cachedPan, volumePan);
    }
}

void DirectSoundPass(DirectSoundState& state) {
    std::lock_guard guard(*state.lock);
    for (StreamRecord* stream = state.head; stream;) {
        StreamRecord* following = stream->buffered.next;
        ServiceStream(state, *stream);
        stream = following;
    }
}

}  // namespace bm::sound
