#pragma once
#include <cstdint>
#include <string>

namespace bm::sound {

// Why a sound file that the Ogg Vorbis decoder gave nothing for is not one, in a game maker's
// words: a WAV, FLAC or MP3 file named by the kind its first bytes show, an Ogg file whose
// Vorbis headers do not read, or bytes of no known kind.
std::string WhyNotVorbis(const std::uint8_t* bytes, std::uint32_t size);

}  // namespace bm::sound
