#pragma once

namespace bm::host {
struct AppHost;
}

namespace bm::graphics {

// Lights are used when the player allows them and the backend can add colours.
bool LightIsPresent(const host::AppHost& host);

}  // namespace bm::graphics
