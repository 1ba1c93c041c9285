#pragma once

struct SDL_Window;

namespace bm::platform {

// SDL takes a full-screen request as done and lays frames out for the whole display, but on X
// without a window manager nobody carries it out: the window keeps the size it was created with,
// and only a piece of each frame shows. Reads the window's size back from the X server and,
// when a full-screen window has another size than SDL lays out for, places it over its display.
// Nothing to do for windows that are not full screen or not on X.
void FitFullScreenWindow(SDL_Window* window);

}  // namespace bm::platform
