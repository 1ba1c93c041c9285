/*
 * Composes frames in ordinary memory and passes each finished one to a presenter. Opening fixes
 * one pixel format for the back buffer and the tiles, so tile pixels are copied without
 * conversion. Tiles are written in place after lockTile; drawTile clips and copies them, with or
 * without a colour key, and present sends the buffer to the sink and the window. An empty back
 * buffer marks a backend that is not open, and drawing then does nothing.
 */
#include "graphics/blit_backend.h"

#include <algorithm>
#include <cstring>

#include "graphics/display_modes.h"
#include "graphics/opaque_runs.h"
#include "graphics/run_copy.h"
#include "graphics/tile_slot_cache.h"

namespace bm::graphics {

namespace {

constexpr std::int32_t kTileBytes = kTileSize * kTileSize;

// Tiles live in memory: nothing but a renderer reset takes their pixels away.
struct MemorySurface final : TileSurface {
    explicit MemorySurface(int bytesPerPixel)
        : pixels(static_cast<std::size_t>(kTileBytes * bytesPerPixel)) {}
    std::vector<std::uint8_t> pixels;
    // Kept until the pixels are next written.
    OpaqueRuns runs;
};

MemorySurface& SurfaceOf(TileSlot& slot) { return static_cast<MemorySurface&>(*slot.surface); }

// Rectangles that do not meet give one turned inside out: 0 to 10 with 20 to 30 gives left 20 and
// right 10. Test empty() before using the size.
ClipRect Intersect(const ClipRect& a, const ClipRect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

}  // namespace

bool BlitBackend::open(const BackendTarget& target) {
    if (!target.windows || !target.window) return false;
    const std::int32_t depth = ChooseBackendDepth(*target.windows, target.fullScreen, target.depth);
    if (depth == 0) return false;
    presenter_ = target.windows->createFramePresenter();
    if (!presenter_ || !presenter_->open(target.window->nativeHandle(), target.fullScreen, true,
                                         FrameFormatForDepth(depth), target.width, target.height))
        return false;
    format_ = PixelFormatForDepth(depth);
    tables_ = PixelTables::Build(format_);
    width_ = target.width;
    height_ = target.height;
    // Rows have no padding: 640 pixels of two bytes give a pitch of 1280.
    pitch_ = width_ * BytesPerPixel(format_);
    backBuffer_.assign(static_cast<std::size_t>(pitch_) * static_cast<std::size_t>(height_));
    return !backBuffer_.empty();
}

void BlitBackend::close() {
    presenter_.reset();
    backBuffer_.clear();
}

bool BlitBackend::createTileSurface(TileSlot& slot) {
    if (backBuffer_.empty()) return false;
    slot.surface = std::make_unique<MemorySurface>(BytesPerPixel(format_));
    slot.tag = 0;  // a fresh surface is black, and so matches key 0 wherever it was not written
    return true;
}

void BlitBackend::releaseTileSurface(TileSlot& slot) { slot.surface.reset(); }

bool BlitBackend::checkTile(TileSlot&) { return false; }

void BlitBackend::restoreAll(TileSlotCache& cache) {
    if (!presenter_ || !presenter_->lost()) return;
    if (!presenter_->restore()) return;  // tried again next frame
    // Slot numbers start at 1, so the last one equals slotCount().
    for (std::uint32_t number = 1; number <= cache.slotCount(); ++number) cache.detach(number);
}

void BlitBackend::present(std::int32_t, std::int32_t) {
    // The presenter draws into the window itself, wherever the window is on the screen.
    if (backBuffer_.empty()) return;
    if (sink_) sink_->frame(backBuffer_.data(), pitch_, format_);
    // The sink gets its frame even while the presenter is lost; only the window is skipped.
    if (!presenter_->lost()) presenter_->present(backBuffer_.data(), pitch_);
}

LockedTile BlitBackend::lockTile(TileSlot& slot) {
    if (!slot.surface) return {};
    // The caller may change any pixel, so the opaque runs found earlier no longer hold.
    SurfaceOf(slot).runs.invalidate();
    return {SurfaceOf(slot).pixels.data(), kTileSize * BytesPerPixel(format_)};
}

// Nothing to upload, as the lock gave out the tile's own pixels.
void BlitBackend::unlockTile(TileSlot&) {}

void BlitBackend::drawTile(TileSlot& slot, const ClipRect& destination, std::int32_t sourceX, std::int32_t sourceY,
                           const std::uint32_t* key) {
    if (!slot.surface || backBuffer_.empty()) return;
    if (key) slot.tag = *key;  // the key set on the surface for keyed copies
    // Callers clip already; this keeps a bad rectangle inside both buffers all the same.
    const ClipRect source{sourceX, sourceY, sourceX + destination.width(), sourceY + destination.height()};
    const ClipRect inTile = Intersect(source, {0, 0, kTileSize, kTileSize});
    // A part cut off the source moves the target by as much: sourceX -3 with destination left 10
    // gives inTile.left 0 and target.left 13.
    ClipRect target{destination.left + (inTile.left - sourceX), destination.top + (inTile.top - sourceY),
                    destination.left + (inTile.right - sourceX), destination.top + (inTile.bottom - sourceY)};
    target = Intersect(target, {0, 0, width_, height_});
    if (target.empty()) return;
    const int bytes = BytesPerPixel(format_);
    const std::int32_t tilePitch = kTileSize * bytes;
    MemorySurface& surface = SurfaceOf(slot);
    const std::uint8_t* tile = surface.pixels.data();
    // Clipping to the back buffer shifts the source in turn. With sourceX 0, a destination
    // starting at -5 is clipped to 0 and fromX becomes 5, so the hidden columns are skipped.
    const std::int32_t fromX = sourceX + target.left - destination.left;
    const std::int32_t fromY = sourceY + target.top - destination.top;
    if (!key) {
        for (std::int32_t y = 0; y < target.height(); ++y)
            std::memcpy(backBuffer_.data() + (target.top + y) * pitch_ + target.left * bytes,
                        tile + (fromY + y) * tilePitch + fromX * bytes, static_cast<std::size_t>(target.width() * bytes));
        return;
    }
    // The runs describe the whole tile for one key, so later draws of any part can reuse them
    // until the pixels or the key change.
    if (!surface.runs.validFor(slot.tag)) surface.runs.build(tile, tilePitch, kTileSize, bytes, slot.tag);
    CopyOpaqueRuns({&surface.runs, tile, tilePitch, {fromX, fromY, fromX + target.width(), fromY + target.height()},
                    backBuffer_.data() + target.top * pitch_ + target.left * bytes, pitch_, bytes});
}

void BlitBackend::fillRect(const ClipRect& rect, RgbaValue colour) {
    const ClipRect target = Intersect(rect, {0, 0, width_, height_});
    if (target.empty() || backBuffer_.empty()) return;
    // Colours are 0xRRGGBBAA: 0xFF800040 gives red 255, green 128 and blue 0, and its alpha is not
    // used. Converting once here leaves only plain stores in the loops.
    const std::uint32_t pixel = tables_.convert(static_cast<std::uint8_t>(colour >> 24),
                                                static_cast<std::uint8_t>(colour >> 16),
                                                static_cast<std::uint8_t>(colour >> 8), 0);
    const int bytes = BytesPerPixel(format_);
    for (std::int32_t y = target.top; y < target.bottom; ++y) {
        std::uint8_t* to = backBuffer_.data() + y * pitch_ + target.left * bytes;
        for (std::int32_t x = 0; x < target.width(); ++x, to += bytes) StorePixel(to, bytes, pixel);
    }
}

}  // namespace bm::graphics
