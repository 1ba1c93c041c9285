#pragma once
#include <memory>

#include "platform/openal_output.h"

namespace bm::platform {

// The OpenAL output on the system's OpenAL Soft.
std::unique_ptr<OpenAlOutput> MakeOpenAlSoftOutput();

}  // namespace bm::platform
