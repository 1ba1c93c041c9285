#pragma once
#include <string_view>

namespace bm::platform {

// Whether a loaded object is one of Mesa's DRI drivers (the files the GL and EGL loaders open
// from a "dri" folder and close again when their last display goes).
bool IsGlDriverPath(std::string_view path);

// Keeps every GL driver loaded now mapped until the process ends. A driver brings LLVM and some
// 100 MB of mappings: loaded once, a restart of the game does not pay for it again, and the
// one-time allocations it never frees stay attributable to it when the process ends.
void KeepGlDriversResident();

}  // namespace bm::platform
