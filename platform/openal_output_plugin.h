#pragma once
#include <memory>

#include "platform/openal_output.h"

namespace bm::platform {

// What OpenAlOutput.so, beside the executable, offers it. OpenAL lives in a library of its own so
// that the game starts, and plays through its mixer, on a machine without OpenAL; the library is
// opened only when the buffer output driver is tried.
struct OpenAlOutputPlugin {
    std::unique_ptr<OpenAlOutput> (*makeOutput)();
};

inline constexpr const char* kOpenAlOutputFileName = "OpenAlOutput.so";
// The exported OpenAlOutputPlugin object.
inline constexpr const char* kOpenAlOutputSymbol = "BmOpenAlOutputPlugin";

}  // namespace bm::platform
