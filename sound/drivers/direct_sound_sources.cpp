/*
 * Handles the pairs of OpenAL sources, left at index 0 and right at 1, and the buffers that sounds
 * play through. A name of 0 stands for none throughout, so deleting twice, or after a
 * half-finished creation, does nothing more.
 */
#include "sound/drivers/direct_sound_sources.h"

namespace bm::sound {

using platform::OpenAlOutput;

// Volumes run from -10,000 to 0 and pans from -10,000 to 10,000, so both fit the 16-bit cache.
void ApplyVolumePan(OpenAlOutput& output, std::span<const std::uint32_t, 2> sources, std::int16_t& cachedVolume,
                    std::int16_t& cachedPan, VolumePan volumePan) {
    if (volumePan.volume == cachedVolume && volumePan.pan == cachedPan) return;
    const SideGains gains = SideGainsOf(volumePan);
    output.setGain(sources[0], gains.left);
    output.setGain(sources[1], gains.right);
    cachedVolume = static_cast<std::int16_t>(volumePan.volume);
    cachedPan = static_cast<std::int16_t>(volumePan.pan);
}

bool MakeSidePair(OpenAlOutput& output, std::span<std::uint32_t, 2> sources) {
    sources[0] = output.makeSource(OpenAlOutput::Side::Left);
    sources[1] = sources[0] ? output.makeSource(OpenAlOutput::Side::Right) : 0;
    if (sources[1]) return true;
    DeleteSources(output, sources);
    return false;
}

void DeleteSources(OpenAlOutput& output, std::span<std::uint32_t> sources) {
    for (std::uint32_t& source : sources) {
        if (source) output.deleteSource(source);
        source = 0;
    }
}

void DeleteBuffers(OpenAlOutput& output, std::span<std::uint32_t> buffers) {
    for (std::uint32_t& buffer : buffers) {
        if (buffer) output.deleteBuffer(buffer);
        buffer = 0;
    }
}

// For channel 1 of stereo the reading starts at byte 2 and steps 4 bytes a frame. Joining single
// bytes needs no alignment and gives the same sample on any host byte order.
void CopyChannel(const std::uint8_t* pcm, std::uint32_t frames, std::uint32_t channels, std::uint32_t channel,
                 std::int16_t* out) {
    const std::uint8_t* sample = pcm + channel * 2;
    for (std::uint32_t frame = 0; frame < frames; ++frame, sample += channels * 2) {
        out[frame] = static_cast<std::int16_t>(sample[0] | (sample[1] << 8));
    }
}

}  // namespace bm::sound
