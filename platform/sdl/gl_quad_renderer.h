#pragma once
#include <memory>

#include "platform/quad_renderer.h"

namespace bm::platform {

// Quads through an OpenGL 2.1 context that SDL makes on the game's window, with GLSL 1.20
// shaders, framebuffer objects and buffer-range maps (core in 3.0, extensions before it).
// Entry points come from libepoxy. The frame is drawn into an offscreen target and copied to
// the window, scaled with the aspect kept, at every present.
std::unique_ptr<QuadRenderer> MakeGlQuadRenderer();

}  // namespace bm::platform
