/*
 * Draws rectangles of a page through the device's tile cache, after cutting them to what can be
 * shown. PageBlitClipped cuts to the caller's rectangle and passes the rest to PageBlit, which
 * cuts to the screen and then to the page; BlitTiles walks the tiles that are left. BlitTiles does
 * no cutting of its own, so it needs a non-empty rectangle with its source inside the page.
 */
#include "graphics/page_blit.h"

#include <algorithm>

#include "graphics/ddraw_page.h"

namespace bm::graphics {

namespace {

// The tile loop proper: destination on the screen, source inside the page.
void BlitTiles(DDrawPage& page, const ClipRect& d, std::int32_t sx, std::int32_t sy, bool transparent) {
    VideoDevice& device = page.device();
    const std::int32_t w = d.width();
    const std::int32_t h = d.height();
    const std::uint32_t* key = transparent ? &page.convertedPalette()[0] : nullptr;
    const std::int32_t pageWidth = static_cast<std::int32_t>(page.width());
    const std::int32_t pageHeight = static_cast<std::int32_t>(page.height());
    // The last tile is the one holding the last source pixel, hence the - 1: with sy = 0 and h =
    // kTileSize only row 0 is visited.
    for (std::int32_t ty = sy / kTileSize; ty <= (sy + h - 1) / kTileSize; ++ty) {
        // Where the tile's top falls relative to the destination. It is negative when the source
        // starts inside the tile: sy = 10 gives -10 for the first row of tiles.
        const std::int32_t oy = kTileSize * ty - sy;
        for (std::int32_t tx = sx / kTileSize; tx <= (sx + w - 1) / kTileSize; ++tx) {
            const std::int32_t ox = kTileSize * tx - sx;
            TileCell& cell = page.cell(static_cast<std::uint32_t>(tx), static_cast<std::uint32_t>(ty));
            bool upload = false;
            if (cell.slot == 0) {
                const std::uint32_t slot = device.acquireSlot();
                // Slot 0 means that none was available; this tile is left out and the others are
                // still drawn.
                if (slot == 0) continue;
                // The calls below read cell.slot, so assign must have stored the slot there.
                device.cache().assign(slot, cell);
                upload = true;
            }
            if (device.checkTile(cell.slot)) upload = true;
            // Tiles at the page's right and bottom edges may be only partly covered, so the upload
            // is limited to the pixels the page has.
            if (upload)
                page.uploadTile(cell.slot, std::min(pageWidth - kTileSize * tx, kTileSize),
                                std::min(pageHeight - kTileSize * ty, kTileSize), kTileSize * tx, kTileSize * ty,
                                transparent);
            const ClipRect target{d.left + std::max(ox, 0), d.top + std::max(oy, 0), d.left + std::min(ox + kTileSize, w),
                                  d.top + std::min(oy + kTileSize, h)};
            // The offsets skip the part of the tile before the source: an oy of -10 starts at tile
            // row 10, while the target starts at d.top.
            device.drawTile(cell.slot, target, std::max(ox, 0) - ox, std::max(oy, 0) - oy, key);
        }
    }
}

}  // namespace

// Moving a left edge from -5 to 0 turns a source x of 10 into 15, so the pixels that remain keep
// their place. The distance is taken in 64 bits, as the two edges may lie further apart than 32
// bits can hold.
bool ClipDestination(ClipRect& destination, std::int32_t& sourceX, std::int32_t& sourceY, const ClipRect& clip) {
    if (destination.left < clip.left) {
        sourceX = WrapAdd(sourceX, std::int64_t{clip.left} - destination.left);
        destination.left = clip.left;
    }
    if (destination.right > clip.right) destination.right = clip.right;
    if (destination.top < clip.top) {
        sourceY = WrapAdd(sourceY, std::int64_t{clip.top} - destination.top);
        destination.top = clip.top;
    }
    if (destination.bottom > clip.bottom) destination.bottom = clip.bottom;
    return !destination.empty();
}

void PageBlit(DDrawPage& page, ClipRect destination, std::int32_t sourceX, std::int32_t sourceY, bool transparent) {
    if (!page.device().isOpen()) return;
    const ClipRect screen{0, 0, page.device().width(), page.device().height()};
    if (!ClipDestination(destination, sourceX, sourceY, screen)) return;
    // Cut the source to the page and the destination with it; 64 bits, as scripts may pass any source.
    const std::int64_t left = std::max<std::int64_t>(sourceX, 0);
    const std::int64_t top = std::max<std::int64_t>(sourceY, 0);
    const std::int64_t right = std::min<std::int64_t>(std::int64_t{sourceX} + destination.width(), page.width());
    const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{sourceY} + destination.height(), page.height());
    if (left >= right || top >= bottom) return;
    // The destination moves by as much as the source was cut: source x -4 with width 10 at
    // destination 20 leaves columns 0 to 5, drawn from 24. The result stays inside the rectangle
    // already cut to the screen, so narrowing loses nothing.
    const auto originX = static_cast<std::int32_t>(destination.left + (left - sourceX));
    const auto originY = static_cast<std::int32_t>(destination.top + (top - sourceY));
    BlitTiles(page,
              {originX, originY, originX + static_cast<std::int32_t>(right - left),
               originY + static_cast<std::int32_t>(bottom - top)},
              static_cast<std::int32_t>(left), static_cast<std::int32_t>(top), transparent);
}

void PageBlitClipped(DDrawPage& page, ClipRect destination, std::int32_t sourceX, std::int32_t sourceY,
                     bool transparent, const ClipRect& clip) {
    if (ClipDestination(destination, sourceX, sourceY, clip)) PageBlit(page, destination, sourceX, sourceY, transparent);
}

void FillRectClipped(VideoDevice& device, ClipRect rect, RgbaValue colour, const ClipRect& clip) {
    // A fill has no source, so the shifts ClipDestination works out are dropped.
    std::int32_t unusedX = 0;
    std::int32_t unusedY = 0;
    if (ClipDestination(rect, unusedX, unusedY, clip) && device.isOpen()) device.fillRect(rect, colour);
}

}  // namespace bm::graphics
