#pragma once
#include <cstdint>
#include <span>

#include "platform/openal_output.h"
#include "sound/drivers/direct_sound_levels.h"

namespace bm::sound {

// Sets both sources' gains to the volume and pan, unless those are the ones last given.
void ApplyVolumePan(platform::OpenAlOutput& output, std::span<const std::uint32_t, 2> sources,
                    std::int16_t& cachedVolume, std::int16_t& cachedPan, VolumePan volumePan);

// Makes a source for each side; false, with none left, when either cannot be made.
bool MakeSidePair(platform::OpenAlOutput& output, std::span<std::uint32_t, 2> sources);
// Deletes the sources that exist and clears their names.
void DeleteSources(platform::OpenAlOutput& output, std::span<std::uint32_t> sources);
void DeleteBuffers(platform::OpenAlOutput& output, std::span<std::uint32_t> buffers);

// One channel of 16-bit little-endian PCM frames.
void CopyChannel(const std::uint8_t* pcm, std::uint32_t frames, std::uint32_t channels, std::uint32_t channel,
                 std::int16_t* out);

}  // namespace bm::sound
