#pragma once
#include <cstdint>

#include "graphics/clip_rect.h"

namespace bm::graphics {

class DDrawPage;

// Draws a frame of the page's sequence placed at (x, y) inside the clip rectangle. A page without
// a sequence, or a number past its frames, draws nothing.
void DrawFrameClipped(DDrawPage& page, std::uint32_t frame, std::int32_t x, std::int32_t y, bool transparent,
                      const ClipRect& clip);

// Copies of a frame side by side from x0 towards x1 (or y0 towards y1), `gap` pixels apart; the
// last copy is cut at the far end. The frame's offset along the run is not used.
void TileOutX(DDrawPage& page, std::uint32_t frame, std::int32_t x0, std::int32_t y, std::int32_t x1,
              std::uint8_t gap, bool transparent);
void TileOutY(DDrawPage& page, std::uint32_t frame, std::int32_t x, std::int32_t y0, std::int32_t y1,
              std::uint8_t gap, bool transparent);

}  // namespace bm::graphics
