#pragma once
#include <cstdint>
#include <vector>

#include "graphics/render_backend.h"
#include "graphics/tile_slot.h"

namespace bm::graphics {

inline constexpr std::uint32_t kSlotAssignedPriority = 384;
inline constexpr std::uint32_t kSlotDrawBonus = 16;
inline constexpr std::uint32_t kSlotBonusLimit = 496;

// The cache of tile surfaces. It grows up to a cap that follows the largest number of distinct
// tiles drawn in one frame (times the budget factor in 1/1024 units), and beyond that reuses the
// least useful surfaces.
class TileSlotCache {
public:
    // Starts over with an empty cap, keeping the slots.
    void reset(std::uint32_t budget);
    // A slot number for a new tile, or 0 when there is none to be had.
    std::uint32_t acquire(RenderBackend& backend);
    // Detaches the slot from its previous cell and gives it to this one.
    void assign(std::uint32_t slotNumber, TileCell& cell);
    // Breaks the link between a slot and its cell.
    void detach(std::uint32_t slotNumber);
    // On every draw from the slot.
    void markDrawn(std::uint32_t slotNumber);
    // At the end of every frame.
    void age();
    // Releases every surface and forgets the slots.
    void releaseAll(RenderBackend& backend);

    TileSlot& slot(std::uint32_t slotNumber) { return slots_[slotNumber - 1]; }
    std::uint32_t slotCount() const { return static_cast<std::uint32_t>(slots_.size()); }
    std::uint32_t maxSlots() const { return maxSlots_; }
    std::uint32_t usedThisFrame() const { return usedThisFrame_; }

private:
    std::uint32_t appendSlot(RenderBackend& backend);

    std::vector<TileSlot> slots_;
    std::uint32_t budget_ = 0;
    std::uint32_t maxSlots_ = 0;
    std::uint32_t usedThisFrame_ = 0;
};

}  // namespace bm::graphics
