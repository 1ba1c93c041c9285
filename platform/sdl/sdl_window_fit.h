#pragma once

struct SDL_Window;

namespace bm::platform {

// SDL takes a full-screen request as done and lays frames out for the whole display, but on X
// without a window manager nobody carries it out: the window keeps the size it was created with,
// and only a piece of each frame shows. Reads the window's size back from the X server and,
// when a full-screen window has another size than SDL lays out for, places it over its display.
// Nothing to do for windows that are not full screen or not on X.
void FitFullScreenWindow(SDL_Window* window);

// True on an X display that no window manager looks after. There SDL's full screen waits a tenth
// of a second for a manager to carry it out, and nobody does; a borderless window that covers the
// display is the same thing at once. False for other video drivers.
bool X11DisplayHasNoWindowManager();

}  // namespace bm::platform
