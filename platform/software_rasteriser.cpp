/*
 * Spots software OpenGL renderers by substring search in a lower-cased copy of their name, and
 * reads the environment's override.
 */
#include "platform/software_rasteriser.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

namespace bm::platform {

bool IsSoftwareRasteriser(std::string_view renderer) {
    std::string lower(renderer);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (lower.find(name) != std::string::npos) return true;
    return false;
}

bool SoftwareGlAllowed() {
    const char* value = std::getenv(kAllowSoftwareGlVariable);
    // An unset variable gives null, so that is tested first. Only "1" itself counts: "true" or
    // "01" does not.
    return value && std::strcmp(value, "1") == 0;
}

}  // namespace bm::platform
