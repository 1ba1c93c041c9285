/*
 * Shares a growing set of tile surfaces among page tiles, reusing the slot with the lowest
 * priority. A caller acquires a slot number, assigns it to a cell and marks it on each draw; age
 * then closes the frame. Cells hold 1-based numbers, not pointers, because growth moves the slots.
 */
#include "graphics/tile_slot_cache.h"

#include <algorithm>

namespace bm::graphics {

void TileSlotCache::reset(std::uint32_t budget) {
    budget_ = budget;
    maxSlots_ = 0;
    usedThisFrame_ = 0;
}

std::uint32_t TileSlotCache::acquire(RenderBackend& backend) {
    std::uint32_t unusedVictim = 0;
    std::uint32_t usedVictim = 0;
    for (std::uint32_t number = 1; number <= slotCount(); ++number) {
        const TileSlot& candidate = slot(number);
        std::uint32_t& victim = candidate.used ? usedVictim : unusedVictim;
        if (victim == 0 || candidate.priority < slot(victim).priority) victim = number;
    }
    // Grows while under the limit, or when every slot was drawn this frame. If no surface can be
    // made, a victim is reused; 0 comes back only when there are no slots at all.
    if (slotCount() < maxSlots_ || unusedVictim == 0) {
        if (const std::uint32_t added = appendSlot(backend)) return added;
    }
    return unusedVictim ? unusedVictim : usedVictim;
}

std::uint32_t TileSlotCache::appendSlot(RenderBackend& backend) {
    // Grows by half, so that a long frame of new tiles copies the array rarely.
    if (slots_.size() == slots_.capacity())
        slots_.reserve(std::max(slots_.size() + 1, slots_.capacity() * 3 / 2));
    slots_.emplace_back();
    if (backend.createTileSurface(slots_.back())) return slotCount();
    backend.releaseTileSurface(slots_.back());
    slots_.pop_back();
    return 0;
}

void TileSlotCache::assign(std::uint32_t slotNumber, TileCell& cell) {
    TileSlot& target = slot(slotNumber);
    if (target.owner) detach(slotNumber);
    target.priority = kSlotAssignedPriority;
    target.owner = &cell;
    cell.slot = slotNumber;
}

void TileSlotCache::detach(std::uint32_t slotNumber) {
    TileSlot& target = slot(slotNumber);
    // Writes through the owner, so a cell must outlive its link to the slot.
    if (target.owner) target.owner->slot = 0;
    target.owner = nullptr;
    target.priority = 0;
    target.used = 0;
}

void TileSlotCache::markDrawn(std::uint32_t slotNumber) {
    TileSlot& target = slot(slotNumber);
    // Counts a slot once per frame, though each draw may raise its priority.
    if (!target.used) {
        target.used = 1;
        ++usedThisFrame_;
    }
    if (target.priority < kSlotBonusLimit) target.priority += kSlotDrawBonus;
}

void TileSlotCache::age() {
    for (TileSlot& each : slots_) {
        each.used = 0;
        each.priority = each.priority <= 1 ? 0 : each.priority - 1;
    }
    // The limit never shrinks before reset: budget 2048 with 10 slots drawn allows 20.
    maxSlots_ = std::max(maxSlots_, budget_ * usedThisFrame_ / 1024);
    usedThisFrame_ = 0;
}

void TileSlotCache::releaseAll(RenderBackend& backend) {
    for (std::uint32_t number = 1; number <= slotCount(); ++number) {
        detach(number);
        backend.releaseTileSurface(slot(number));
    }
    slots_.clear();
}

}  // namespace bm::graphics
