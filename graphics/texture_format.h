#pragma once
#include <optional>
#include <span>

#include "graphics/pixel_format.h"
#include "platform/quad_renderer.h"

namespace bm::graphics {

// The channel masks of a texture layout.
PixelFormat TexturePixelFormat(platform::TextureFormat format);

// The offered layout whose alpha is nearest a quarter of the target depth and whose size is
// nearest the depth: the smallest |depth / 4 - alpha bits| + |depth - bits per pixel|, the first
// offered winning ties. Nothing when no layout with alpha and 16, 24 or 32 bits is offered.
std::optional<platform::TextureFormat> ChooseTextureFormat(int depth, std::span<const platform::TextureFormat> offered);

}  // namespace bm::graphics
