/*
 * Releases bytes through FreeSoundBytes, so they must come from AllocateSoundBytes.
 */
#include "sound/driver_state.h"

#include "sound/aligned_bytes.h"

namespace bm::sound {

void LoopBufferDeleter::operator()(std::uint8_t* bytes) const { FreeSoundBytes(bytes); }

}  // namespace bm::sound
