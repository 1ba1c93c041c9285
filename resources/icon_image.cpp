/*
 * Decodes a PNG in memory with libpng's simplified API in two steps: the header is read and the
 * size checked, then the pixels go straight into the icon's own buffer.
 */
#include "resources/icon_image.h"

#include <png.h>

namespace bm::resources {

namespace {

// Icons and pictures are small; a larger image is refused before anything is allocated.
constexpr png_uint_32 kMaxSide = 1024;

}  // namespace

std::optional<platform::IconImage> DecodePngRgba(std::span<const std::uint8_t> png) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return std::nullopt;
    if (image.width > kMaxSide || image.height > kMaxSide) {
        png_image_free(&image);
        return std::nullopt;
    }
    image.format = PNG_FORMAT_RGBA;
    platform::IconImage icon;
    icon.width = static_cast<int>(image.width);
    icon.height = static_cast<int>(image.height);
    // Four bytes per pixel: a 256 x 256 icon takes 256 * 256 * 4 = 262144 bytes.
    icon.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, icon.rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return icon;
}

}  // namespace bm::resources
