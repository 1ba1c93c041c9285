#pragma once
#include <array>
#include <cstdint>

#include "graphics/clip_rect.h"
#include "graphics/pixel_tables.h"
#include "graphics/tile_slot.h"
#include "platform/window_system.h"

namespace bm::graphics {

class TileSlotCache;

// Capability bits of a backend.
inline constexpr std::uint32_t kBackendKeyedTransparency = 1u << 0;  // no per-pixel alpha
// Nothing in the host asks for it; it stays so that the accelerated backend's flags keep the value
// they have always had (2: needs the 3D setting, per-pixel alpha).
inline constexpr std::uint32_t kBackendNeeds3D = 1u << 1;

// What a backend opens on.
struct BackendTarget {
    platform::WindowSystem* windows = nullptr;
    platform::GameWindow* window = nullptr;
    std::int32_t width = 800;
    std::int32_t height = 600;
    std::int32_t depth = 32;
    bool fullScreen = false;
};

struct LockedTile {
    std::uint8_t* pixels = nullptr;
    std::int32_t pitch = 0;
};

// Receives every presented frame (the frame capture).
class FrameSink {
public:
    virtual ~FrameSink() = default;
    virtual void frame(const std::uint8_t* pixels, std::int32_t pitch, const PixelFormat& format) = 0;
};

// One way of drawing: the operations the video device forwards.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual bool open(const BackendTarget& target) = 0;
    // Copes with a half-opened state.
    virtual void close() = 0;
    virtual bool createTileSurface(TileSlot& slot) = 0;
    virtual void releaseTileSurface(TileSlot& slot) = 0;
    // True when the surface had been lost and was restored: its pixels are gone.
    virtual bool checkTile(TileSlot& slot) = 0;
    virtual void restoreAll(TileSlotCache& cache) = 0;
    // (x, y): the screen position of the window's client area.
    virtual void present(std::int32_t x, std::int32_t y) = 0;
    // Pixels are null when the lock fails.
    virtual LockedTile lockTile(TileSlot& slot) = 0;
    virtual void unlockTile(TileSlot& slot) = 0;
    // key: the colour key to leave out, or null for an opaque copy.
    virtual void drawTile(TileSlot& slot, const ClipRect& destination, std::int32_t sourceX, std::int32_t sourceY,
                          const std::uint32_t* key) = 0;
    virtual void fillRect(const ClipRect& rect, RgbaValue colour) = 0;
    // Adds colours interpolated between the corners (clockwise from the top left) to the
    // rectangle; only a backend that can add colours draws anything.
    virtual void fillShadedAdded(const ClipRect&, const std::array<RgbaValue, 4>&) {}
    virtual bool canAddColours() const { return false; }
    virtual std::uint32_t capabilities() const = 0;
    // Valid once open: the depth actually used and its conversion tables.
    virtual std::int32_t depth() const = 0;
    virtual const PixelTables& pixelTables() const = 0;
};

}  // namespace bm::graphics
