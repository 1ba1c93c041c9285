#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "platform/window_system.h"

namespace bm::resources {

// A PNG file as 8-bit RGBA pixels; nothing when the bytes are not a PNG that decodes.
std::optional<platform::IconImage> DecodePngRgba(std::span<const std::uint8_t> png);

}  // namespace bm::resources
