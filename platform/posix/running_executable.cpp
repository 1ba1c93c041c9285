/*
 * Finds the folder of the running program by reading the /proc/self/exe link.
 */
#include "platform/posix/running_executable.h"

#include <unistd.h>

#include <vector>

namespace bm::platform {

std::string RunningExecutableDir() {
    std::vector<char> buffer(4096);
    for (;;) {
        ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) return "./";
        // readlink cuts a long path silently, so a completely filled buffer may hold only part of
        // it and is doubled, 4096 to 8192 and on.
        if (static_cast<std::size_t>(length) < buffer.size()) {
            std::string path(buffer.data(), static_cast<std::size_t>(length));
            // Keeps the slash: "/opt/game/run" has its last one at 9, so the first 10 characters,
            // "/opt/game/", remain.
            return path.substr(0, path.rfind('/') + 1);
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace bm::platform
