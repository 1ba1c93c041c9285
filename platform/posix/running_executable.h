#pragma once
#include <string>

namespace bm::platform {

// The folder of the running executable, ending in '/'; "./" when /proc cannot tell it.
std::string RunningExecutableDir();

}  // namespace bm::platform
