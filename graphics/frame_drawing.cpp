#include "graphics/frame_drawing.h"

#include <algorithm>

#include "graphics/ddraw_page.h"
#include "graphics/page_blit.h"

namespace bm::graphics {

namespace {

// One copy along the run: [start, end) and how far into the frame it starts.
struct Copy {
    std::int32_t start;
    std::int32_t end;
    std::int32_t sourceShift;
};

// The copies of a frame of `length` from `from` towards `to` that can reach [0, screenEnd).
// Copies wholly before the screen are skipped arithmetically, so a run across the whole 32-bit
// range costs no more than one across the screen.
template <typename Draw>
void RunCopies(std::int64_t from, std::int64_t to, std::int32_t length, std::int32_t gap, std::int32_t screenEnd,
               Draw draw) {
    if (length <= 0) return;  // a copy would never move the run on
    const std::int64_t period = std::int64_t{length} + gap;
    if (from < to) {
        std::int64_t x = from;
        if (x + length < 0) x += (-(x + length) / period) * period;
        while (x < to && x < screenEnd) {
            const std::int64_t end = std::min(x + length, to);
            draw(Copy{static_cast<std::int32_t>(x), static_cast<std::int32_t>(end), 0});
            x = end + gap;
        }
    } else if (to < from) {
        std::int64_t x = from;
        if (x - length > screenEnd) x -= ((x - length - screenEnd) / period) * period;
        while (to < x && x > 0) {
            const bool whole = x - length > to;
            const std::int64_t start = whole ? x - length : to;
            draw(Copy{static_cast<std::int32_t>(start), static_cast<std::int32_t>(x),
                      whole ? 0 : static_cast<std::int32_t>(length - (x - to))});
            x = start - gap;
        }
    }
}

}  // namespace

void DrawFrameClipped(DDrawPage& page, std::uint32_t frame, std::int32_t x, std::int32_t y, bool transparent,
                      const ClipRect& clip) {
    const Sequence* sequence = page.sequence();
    const SeqFrame* found = sequence ? sequence->frame(frame) : nullptr;
    if (!found) return;
    const FramePlacement placed = SeqFramePlace(*found, x, y);
    PageBlitClipped(page, placed.destination, placed.sourceX, placed.sourceY, transparent, clip);
}

void TileOutX(DDrawPage& page, std::uint32_t frame, std::int32_t x0, std::int32_t y, std::int32_t x1,
              std::uint8_t gap, bool transparent) {
    const Sequence* sequence = page.sequence();
    const SeqFrame* found = sequence ? sequence->frame(frame) : nullptr;
    if (!found) return;
    const FramePlacement placed = SeqFramePlace(*found, 0, y);
    RunCopies(x0, x1, found->right - found->left, gap, page.device().width(), [&](const Copy& copy) {
        PageBlit(page, {copy.start, placed.destination.top, copy.end, placed.destination.bottom},
                 placed.sourceX + copy.sourceShift, placed.sourceY, transparent);
    });
}

void TileOutY(DDrawPage& page, std::uint32_t frame, std::int32_t x, std::int32_t y0, std::int32_t y1,
              std::uint8_t gap, bool transparent) {
    const Sequence* sequence = page.sequence();
    const SeqFrame* found = sequence ? sequence->frame(frame) : nullptr;
    if (!found) return;
    const FramePlacement placed = SeqFramePlace(*found, x, 0);
    RunCopies(y0, y1, found->bottom - found->top, gap, page.device().height(), [&](const Copy& copy) {
        PageBlit(page, {placed.destination.left, copy.start, placed.destination.right, copy.end}, placed.sourceX,
                 placed.sourceY + copy.sourceShift, transparent);
    });
}

}  // namespace bm::graphics
