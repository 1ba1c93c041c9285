#include "sound/span_mix.h"

#include <algorithm>
#include <cstring>

#include "sound/play_list.h"
#include "sound/stream_ring.h"

namespace bm::sound {

namespace {

constexpr std::uint32_t kOutputFrameBytes = 4;

std::uint32_t SourceSize(const SampleRecord& owner) { return owner.isStream() ? kStreamRingBytes : owner.length; }

// Runs the kernel over [out, end) for one voice, in runs that stop where its source ends or
// its ring wraps. Moves `out` to the end of what it wrote; true when the voice has ended.
bool MixVoice(VoiceSlot& voice, std::uint8_t*& out, std::uint8_t* const end, MixKernel kernel) {
    SampleRecord& owner = *voice.owner;
    const std::uint32_t sourceFrameBytes = owner.isStereo() ? 4 : 2;
    std::uint8_t* const sourceEnd = owner.data + SourceSize(owner);
    while (out < end) {
        const auto bytesLeft = static_cast<std::uint32_t>(sourceEnd - voice.readPosition);
        const std::size_t frames = std::min<std::size_t>(static_cast<std::size_t>(end - out) / kOutputFrameBytes,
                                                         bytesLeft / sourceFrameBytes);
        kernel(out, voice.readPosition, frames, voice);
        out += frames * kOutputFrameBytes;
        std::uint8_t* const consumedFrom = voice.readPosition;
        voice.readPosition += frames * sourceFrameBytes;
        if (owner.isStream()) {
            FillRing(owner, consumedFrom, voice.readPosition);
            if (StreamHasEnded(owner)) return true;
            if (voice.readPosition == sourceEnd) voice.readPosition = owner.data;
        } else if (static_cast<std::uint32_t>(sourceEnd - voice.readPosition) < sourceFrameBytes) {
            // A sample whose data ends inside a frame stops before that part.
            return true;
        }
    }
    return false;
}

}  // namespace

void SpanMix(MixerState& mixer, std::uint32_t begin, std::uint32_t end, const MixKernelSet& kernels) {
    std::uint8_t* const spanStart = mixer.loop.get() + begin;
    std::uint8_t* const spanEnd = mixer.loop.get() + end;
    std::uint8_t* highWater = spanStart;  // everything before it has been written by some voice
    VoiceSlot* voice = mixer.head;
    while (voice) {
        VoiceSlot* const following = voice->next;
        const bool stereo = voice->owner->isStereo();
        std::uint8_t* addFrom = spanStart;
        bool ended = MixVoice(*voice, addFrom, highWater, stereo ? kernels.addStereo : kernels.addMono);
        if (!ended) ended = MixVoice(*voice, highWater, spanEnd, stereo ? kernels.storeStereo : kernels.storeMono);
        if (ended) UnlinkVoice(mixer, *voice);
        voice = following;
    }
    std::memset(highWater, 0, static_cast<std::size_t>(spanEnd - highWater));
}

}  // namespace bm::sound
