#pragma once
#include <cstdint>

#include "sound/sound_records.h"

namespace bm::sound {

// Fills [from, to) of the stream's ring from its refill. Once the source reports its end, or
// writes nothing in two calls in a row, the rest is zeroed and counted as silence.
void FillRing(SampleRecord& stream, std::uint8_t* from, std::uint8_t* to);

// The whole ring holds silence: the stream has ended.
inline bool StreamHasEnded(const SampleRecord& stream) { return stream.length >= kStreamRingBytes; }

}  // namespace bm::sound
