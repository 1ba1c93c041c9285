#pragma once
#include <cstdint>

#include "sound/output_driver.h"

namespace bm::sound {

// The buffer back end on OpenAL: every voice slot plays the sample's one copy through sources
// of its own, and every stream is a ring that the service thread refills every 20 ms.
const OutputDriver& DirectSoundDriver();

}  // namespace bm::sound
