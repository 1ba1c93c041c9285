#pragma once
#include <cstdint>

#include "graphics/clip_rect.h"

namespace bm::graphics {

class DDrawPage;
class VideoDevice;

inline constexpr ClipRect kScreenRect{0, 0, 800, 600};

// Moves the destination's left and top edges in to the clip rectangle, shifting the source with
// them, and its right and bottom edges in without; false when nothing is left to draw.
bool ClipDestination(ClipRect& destination, std::int32_t& sourceX, std::int32_t& sourceY, const ClipRect& clip);

// Copies a rectangle of the page to the back buffer, tile by tile, uploading tiles into the
// device's cache as needed. With `transparent`, the page's colour key is left out. A rectangle
// that reaches past the screen or the page is cut to both first.
void PageBlit(DDrawPage& page, ClipRect destination, std::int32_t sourceX, std::int32_t sourceY, bool transparent);

// PageBlit of what is left of the destination inside the clip rectangle.
void PageBlitClipped(DDrawPage& page, ClipRect destination, std::int32_t sourceX, std::int32_t sourceY,
                     bool transparent, const ClipRect& clip);

// Fills what is left of the rectangle inside the clip rectangle, when the device is open.
void FillRectClipped(VideoDevice& device, ClipRect rect, RgbaValue colour, const ClipRect& clip);

}  // namespace bm::graphics
