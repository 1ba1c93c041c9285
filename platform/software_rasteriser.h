#pragma once
#include <string_view>

namespace bm::platform {

// The environment variable that lets the accelerated backend draw on a software rasteriser (for
// tests and benchmarks of the OpenGL path on machines without a graphics card): "1" allows it.
inline constexpr const char* kAllowSoftwareGlVariable = "BRIGHTMINE_ALLOW_SOFTWARE_GL";

// Whether an OpenGL renderer string (GL_RENDERER) names a rasteriser that runs on the processor:
// Mesa's llvmpipe, softpipe and swrast ("Software Rasterizer"), also behind a layered driver
// such as zink.
bool IsSoftwareRasteriser(std::string_view renderer);

// Whether the environment allows drawing through a software rasteriser anyway.
bool SoftwareGlAllowed();

}  // namespace bm::platform
