/*
 * Stands in for a render backend so that code asking for tile surfaces can be tested without a
 * device. Creating and releasing surfaces changes the slot and the counters; opening, drawing,
 * locking and presenting do nothing, and checkTile answers false.
 */
#pragma once
#include <cstdint>
#include <vector>

#include "graphics/render_backend.h"
#include "graphics/tile_slot_cache.h"

namespace bm::graphics::test {

// A backend whose tile surfaces can be refused from a chosen point on; records what it is asked.
class CountingBackend final : public RenderBackend {
public:
    struct Surface final : TileSurface {};

    bool open(const BackendTarget&) override { return true; }
    void close() override {}
    bool createTileSurface(TileSlot& slot) override {
        ++creates;
        // The attempt is counted before this check, so refused ones count too. With surfacesLeft
        // at 2, two calls succeed and bring it to 0; the third returns false, leaves the slot
        // untouched and makes creates 3.
        if (surfacesLeft == 0) return false;
        if (surfacesLeft > 0) --surfacesLeft;
        slot.surface = std::make_unique<Surface>();
        return true;
    }
    void releaseTileSurface(TileSlot& slot) override {
        ++releases;
        slot.surface.reset();
    }
    bool checkTile(TileSlot&) override { return false; }
    void restoreAll(TileSlotCache&) override {}
    void present(std::int32_t, std::int32_t) override {}
    LockedTile lockTile(TileSlot&) override { return {}; }
    void unlockTile(TileSlot&) override {}
    void drawTile(TileSlot&, const ClipRect&, std::int32_t, std::int32_t, const std::uint32_t*) override {}
    void fillRect(const ClipRect&, RgbaValue) override {}
    std::uint32_t capabilities() const override { return kBackendKeyedTransparency; }
    std::int32_t depth() const override { return 32; }
    const PixelTables& pixelTables() const override { return tables; }

    int surfacesLeft = -1;  // negative: unlimited
    int creates = 0;
    int releases = 0;
    PixelTables tables;
};

}  // namespace bm::graphics::test
