#pragma once
#include <cstddef>
#include <cstdint>

namespace bm::sound {

// Sound data lives at 8-byte boundaries so that the vector kernels split runs predictably.
inline constexpr std::size_t kSoundDataAlignment = 8;

// Null when there is not enough memory.
std::uint8_t* AllocateSoundBytes(std::size_t bytes);
void FreeSoundBytes(std::uint8_t* bytes);

}  // namespace bm::sound
