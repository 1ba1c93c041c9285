/*
 * Pairs aligned array new with its matching delete; bytes allocated here must not go to plain
 * delete[] or free.
 */
#include "sound/aligned_bytes.h"

#include <new>

namespace bm::sound {

std::uint8_t* AllocateSoundBytes(std::size_t bytes) {
    return static_cast<std::uint8_t*>(::operator new[](bytes, std::align_val_t{kSoundDataAlignment}, std::nothrow));
}

void FreeSoundBytes(std::uint8_t* bytes) {
    if (bytes) ::operator delete[](bytes, std::align_val_t{kSoundDataAlignment});
}

}  // namespace bm::sound
