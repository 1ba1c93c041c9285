#pragma once
#include <SDL_events.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/coordinate_mapping.h"
#include "platform/window_system.h"

namespace bm::platform {

// The window message an SDL event means for the window with the given id, or nothing when the
// event belongs to another window, names a key without a virtual-key code or is of no interest.
// Mouse positions are carried from window pixels to client coordinates with the mapping.
std::optional<WindowMessage> TranslateEvent(const SDL_Event& event, std::uint32_t windowId,
                                            const CoordinateMapping& mapping);

// Whether the event is the right Alt key going down or up.
bool IsRightAltKey(const SDL_Event& event);

// Windows reports the AltGr key as control and alt together, and scripts rely on it: control and
// alt held is what makes VKeyToChar give a key's AltGr character. Where the layout makes right
// Alt the AltGr key, its message comes with control's: control goes down first and comes up first.
std::vector<WindowMessage> WithAltGrControl(const WindowMessage& altMessage);

}  // namespace bm::platform
