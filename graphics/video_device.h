#pragma once
#include <cstdint>
#include <memory>

#include "graphics/render_backend.h"
#include "graphics/tile_slot_cache.h"

namespace bm::graphics {

// Bits of the device flags.
inline constexpr std::uint32_t kVideoFullScreen = 1u << 0;
inline constexpr std::uint32_t kVideoNoDither = 1u << 1;
inline constexpr std::uint32_t kVideoAdditive = 1u << 3;

// Backend indices; the accelerated one comes first and is tried only when 3D is allowed.
inline constexpr std::int32_t kBackendAccel = 0;
inline constexpr std::int32_t kBackendBlit = 1;
inline constexpr std::int32_t kBackendNone = 2;

struct VideoOpenRequest {
    platform::WindowSystem* windows = nullptr;
    platform::GameWindow* window = nullptr;
    std::int32_t width = 800;
    std::int32_t height = 600;
    std::int32_t depth = 32;
    bool fullScreen = false;
    std::uint32_t budget = 2048;  // slot budget factor in 1/1024 units
    bool allow3D = false;
    bool noDither = false;
};

// The host's graphics device: the active backend, the tile-surface cache and the pixel
// conversion tables of the target format.
class VideoDevice {
public:
    // sink receives every presented frame; null for none.
    explicit VideoDevice(FrameSink* sink = nullptr) : sink_(sink) {}
    VideoDevice(const VideoDevice&) = delete;
    VideoDevice& operator=(const VideoDevice&) = delete;
    ~VideoDevice() { close(); }

    bool open(const VideoOpenRequest& request);
    void close();
    bool isOpen() const { return backendIndex_ != kBackendNone; }

    // Once a frame, before the scripts render.
    void restoreLost();
    // Once a frame, after the scripts rendered: presents at the client area's screen position and
    // ages the cache.
    void endFrame(std::int32_t clientX, std::int32_t clientY);

    std::uint32_t acquireSlot();
    // Marks the slot drawn, then draws from it.
    void drawTile(std::uint32_t slotNumber, const ClipRect& destination, std::int32_t sourceX, std::int32_t sourceY,
                  const std::uint32_t* key);
    void fillRect(const ClipRect& rect, RgbaValue colour);
    void fillShadedAdded(const ClipRect& rect, const std::array<RgbaValue, 4>& corners);
    bool checkTile(std::uint32_t slotNumber);
    LockedTile lockTile(std::uint32_t slotNumber);
    void unlockTile(std::uint32_t slotNumber);

    TileSlotCache& cache() { return cache_; }
    std::uint32_t flags() const { return flags_; }
    std::int32_t backendIndex() const { return backendIndex_; }
    // Valid while open.
    RenderBackend& backend() { return *backend_; }
    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }
    std::int32_t depth() const { return depth_; }
    const PixelTables& pixelTables() const { return tables_; }

private:
    bool openBackend(std::int32_t index, const VideoOpenRequest& request);

    FrameSink* sink_;
    std::uint32_t flags_ = 0;
    TileSlotCache cache_;
    std::int32_t backendIndex_ = kBackendNone;
    std::unique_ptr<RenderBackend> backend_;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t depth_ = 0;
    PixelTables tables_;
};

}  // namespace bm::graphics
