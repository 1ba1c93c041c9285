#pragma once
#include <SDL_events.h>

#include <cstdint>
#include <optional>

#include "platform/coordinate_mapping.h"
#include "platform/window_system.h"

namespace bm::platform {

// The window message an SDL event means for the window with the given id, or nothing when the
// event belongs to another window, names a key without a virtual-key code or is of no interest.
// Mouse positions are carried from window pixels to client coordinates with the mapping.
std::optional<WindowMessage> TranslateEvent(const SDL_Event& event, std::uint32_t windowId,
                                            const CoordinateMapping& mapping);

}  // namespace bm::platform
