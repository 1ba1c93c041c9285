#pragma once
#include <span>

#include "sound/output_driver.h"

namespace bm::sound {

// The two back ends in the order they are tried: DirectSound, then the software mixer.
std::span<const OutputDriver> OutputDriverTable();

}  // namespace bm::sound
