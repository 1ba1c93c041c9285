#pragma once

namespace bm::platform {

// Whether SDL's video driver `current` stands for a display a person sees. SDL falls back to an
// off-screen driver when there is no X or Wayland connection; a headless driver counts only when
// `requested` (SDL_VIDEODRIVER) asked for one.
bool AcceptsVideoDriver(const char* current, const char* requested);

}  // namespace bm::platform
