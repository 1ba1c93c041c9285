#pragma once
#include <cstdint>
#include <string>

#include "core/storage_file.h"

namespace bm::sound {

// Says on standard error, in one line, that a sound file made at another rate than the engine
// plays sounds slower and lower or faster and higher: files are played without resampling, and
// a game maker should hear of it from the host rather than from a player.
void NoteSoundFileRate(const std::string& name, const core::StorageFile& file, std::uint32_t outputRate);

}  // namespace bm::sound
