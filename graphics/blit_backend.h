#pragma once
#include <memory>
#include <vector>

#include "graphics/render_backend.h"
#include "graphics/zeroed_buffer.h"

namespace bm::graphics {

// Draws in software into a back buffer in memory, tiles being memory surfaces of the same
// format; colour-keyed copies are done here. Each frame goes to the window through a
// FramePresenter; a reset of the presenter counts as losing every surface.
class BlitBackend final : public RenderBackend {
public:
    explicit BlitBackend(FrameSink* sink = nullptr) : sink_(sink) {}

    bool open(const BackendTarget& target) override;
    void close() override;
    bool createTileSurface(TileSlot& slot) override;
    void releaseTileSurface(TileSlot& slot) override;
    bool checkTile(TileSlot& slot) override;
    void restoreAll(TileSlotCache& cache) override;
    void present(std::int32_t x, std::int32_t y) override;
    LockedTile lockTile(TileSlot& slot) override;
    void unlockTile(TileSlot& slot) override;
    void drawTile(TileSlot& slot, const ClipRect& destination, std::int32_t sourceX, std::int32_t sourceY,
                  const std::uint32_t* key) override;
    void fillRect(const ClipRect& rect, RgbaValue colour) override;
    std::uint32_t capabilities() const override { return kBackendKeyedTransparency; }
    std::int32_t depth() const override { return format_.bitsPerPixel; }
    const PixelTables& pixelTables() const override { return tables_; }

    // The back buffer, for tests and the frame capture.
    const std::uint8_t* backBuffer() const { return backBuffer_.data(); }
    std::int32_t backBufferPitch() const { return pitch_; }

private:
    FrameSink* sink_;
    std::unique_ptr<platform::FramePresenter> presenter_;
    PixelFormat format_;
    PixelTables tables_;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t pitch_ = 0;
    ZeroedBuffer backBuffer_;
};

}  // namespace bm::graphics
