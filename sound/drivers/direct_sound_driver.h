#pragma once
#include "sound/output_driver.h"

namespace bm::sound {

// The DirectSound back end. This platform has no DirectSound, so it never opens and the
// engine goes on to the mixer; only the operations reached before a failed open exist.
const OutputDriver& DirectSoundDriver();

}  // namespace bm::sound
