#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace bm::sound {

// The rate sound files are made for: the engine's output rate. Files are played without
// resampling, so one made at another rate sounds slower and lower, or faster and higher.
inline constexpr std::uint32_t kSoundFileRate = 22050;

// The sample rate an Ogg Vorbis file declares in its identification header, which the format
// puts alone in the first packet of the first page; nothing when the bytes do not begin so.
std::optional<std::uint32_t> VorbisFileRate(const std::uint8_t* bytes, std::uint32_t size);

// How a file made at `rate` sounds when played at `playedAt`: "slower and lower" or "faster
// and higher"; nothing when the two are the same.
std::optional<std::string> RateEffect(std::uint32_t rate, std::uint32_t playedAt);

}  // namespace bm::sound
