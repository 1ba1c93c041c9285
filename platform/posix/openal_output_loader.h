#pragma once
#include <string>

#include "platform/openal_output.h"

namespace bm::platform {

// Outputs made by the OpenAL library at `path`, opened at the first call and kept for the
// process (OpenAL keeps threads of its own). A library that does not load makes no output, and
// the engine plays through its mixer as when the buffer driver is not allowed.
OpenAlOutputFactory OpenAlOutputsFrom(std::string path);

}  // namespace bm::platform
