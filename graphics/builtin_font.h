#pragma once
#include <cstdint>
#include <string_view>

#include "graphics/clip_rect.h"
#include "graphics/video_device.h"

namespace bm::graphics {

// The host's own 5 x 7 pixel font (with one row below for descenders) for printable ASCII, for
// what the host itself has to say on screen when no game font can be trusted (an error that
// ended the scripts). Each character takes a cell of 6 x 9 pixels before scaling.
inline constexpr std::int32_t kBuiltinGlyphWidth = 5;
inline constexpr std::int32_t kBuiltinGlyphHeight = 8;
inline constexpr std::int32_t kBuiltinCellWidth = 6;
inline constexpr std::int32_t kBuiltinCellHeight = 9;

// Whether pixel (x, y) of the character's glyph is set; characters outside ' '..'~' show as '?'.
bool BuiltinGlyphPixel(char character, std::int32_t x, std::int32_t y);

// Draws the text from (x, y) with each font pixel as a `scale` x `scale` block, through the
// device's rectangle fill, so it shows on either backend. Clipped to the screen.
void DrawBuiltinText(VideoDevice& video, std::int32_t x, std::int32_t y, std::string_view text, RgbaValue colour,
                     std::int32_t scale);

}  // namespace bm::graphics
