#pragma once

namespace bm::graphics {

struct DDrawState;

// Lights are used when the player allows them and the backend can add colours.
bool LightIsPresent(const DDrawState& state);

}  // namespace bm::graphics
