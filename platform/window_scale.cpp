/*
 * Turns a desktop's usable area into a whole window scale.
 */
#include "platform/window_scale.h"

#include <algorithm>

namespace bm::platform {

int WindowScale(int usableWidth, int usableHeight) {
    // Rounds down: 1920 across gives 5760 / 3200 = 1.
    const long across = 3L * usableWidth / (4L * 800);
    const long down = 3L * usableHeight / (4L * 600);
    return static_cast<int>(std::max(1L, std::min(across, down)));
}

}  // namespace bm::platform
