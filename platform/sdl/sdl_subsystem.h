#pragma once
#include <cstdint>
#include <memory>

namespace bm::platform {

// One SDL subsystem, kept initialized while anything holds it: the window system and every
// window and joystick made from it share it, so SDL is never shut down under a live object.
class SdlSubsystem {
public:
    // Null when SDL cannot start the subsystem (no display, say).
    static std::shared_ptr<SdlSubsystem> Start(std::uint32_t sdlInitFlag);
    ~SdlSubsystem();
    SdlSubsystem(const SdlSubsystem&) = delete;
    SdlSubsystem& operator=(const SdlSubsystem&) = delete;

private:
    explicit SdlSubsystem(std::uint32_t sdlInitFlag) : flag_(sdlInitFlag) {}
    std::uint32_t flag_;
};

}  // namespace bm::platform
