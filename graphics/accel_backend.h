#pragma once
#include <memory>
#include <vector>

#include "graphics/quad_queue.h"
#include "graphics/render_backend.h"

namespace bm::graphics {

// Draws with the graphics card: tiles are textures with per-pixel alpha, and every tile draw and
// fill becomes a quad that is queued and drawn in batches. A texture still used by a queued quad
// is never rewritten: an upload into it flushes the queue first.
class AccelBackend final : public RenderBackend {
public:
    explicit AccelBackend(FrameSink* sink = nullptr) : sink_(sink) {}

    bool open(const BackendTarget& target) override;
    void close() override;
    bool createTileSurface(TileSlot& slot) override;
    void releaseTileSurface(TileSlot& slot) override;
    // Textures are kept by the driver through display changes: never lost.
    bool checkTile(TileSlot&) override { return false; }
    void restoreAll(TileSlotCache&) override {}
    void present(std::int32_t x, std::int32_t y) override;
    LockedTile lockTile(TileSlot& slot) override;
    void unlockTile(TileSlot& slot) override;
    void drawTile(TileSlot& slot, const ClipRect& destination, std::int32_t sourceX, std::int32_t sourceY,
                  const std::uint32_t* key) override;
    void fillRect(const ClipRect& rect, RgbaValue colour) override;
    void fillShadedAdded(const ClipRect& rect, const std::array<RgbaValue, 4>& corners) override;
    bool canAddColours() const override { return additive_; }
    std::uint32_t capabilities() const override { return kBackendNeeds3D; }
    std::int32_t depth() const override { return depth_; }
    const PixelTables& pixelTables() const override { return tables_; }

private:
    void pushRect(const ClipRect& rect, const std::array<std::uint32_t, 4>& colours, QuadMode mode);

    FrameSink* sink_;
    std::unique_ptr<platform::QuadRenderer> renderer_;
    QuadQueue queue_;
    platform::TextureFormat textureFormat_ = platform::TextureFormat::Rgba8888;
    PixelTables tables_;
    std::int32_t depth_ = 0;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    bool additive_ = false;
    // The one buffer every upload is written into.
    std::vector<std::uint8_t> staging_;
    std::vector<std::uint8_t> frame_;
};

}  // namespace bm::graphics
