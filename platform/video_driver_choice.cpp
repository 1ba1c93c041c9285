/*
 * Compares the driver's name with a short list of headless ones; null is refused, and a listed
 * name passes only with a non-empty request.
 */
#include "platform/video_driver_choice.h"

#include <cstring>

namespace bm::platform {

namespace {

bool IsHeadlessDriver(const char* driver) {
    return std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
           std::strcmp(driver, "evdev") == 0;
}

}  // namespace

bool AcceptsVideoDriver(const char* current, const char* requested) {
    if (!current) return false;
    if (!IsHeadlessDriver(current)) return true;
    return requested && *requested;
}

}  // namespace bm::platform
