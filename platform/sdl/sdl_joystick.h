#pragma once
#include <SDL_joystick.h>

#include <cstdint>
#include <memory>

#include "platform/sdl/sdl_subsystem.h"
#include "platform/window_system.h"

namespace bm::platform {

// An SDL axis value (-32768 .. 32767) on the 0 .. 65535 scale the host's joystick caps report.
std::uint32_t AxisToUnsigned(std::int16_t sdlAxisValue);

// An opened SDL joystick. Axes 0, 1 and 2 are X, Y and Z; an axis the device lacks reads as
// centred (32767). SDL buttons 0 to 3 are buttons 1 to 4.
class SdlJoystick final : public Joystick {
public:
    // Null when SDL cannot open the device.
    static std::unique_ptr<SdlJoystick> Open(std::shared_ptr<SdlSubsystem> joysticks, int deviceIndex);
    ~SdlJoystick() override;
    SdlJoystick(const SdlJoystick&) = delete;
    SdlJoystick& operator=(const SdlJoystick&) = delete;

    // Reads the device afresh (joystick events are not queued, so nothing else updates it);
    // nothing once it has been unplugged.
    std::optional<JoystickPosition> position() override;
    JoystickCaps caps() override;

private:
    SdlJoystick(std::shared_ptr<SdlSubsystem> joysticks, SDL_Joystick* joystick)
        : joysticks_(std::move(joysticks)), joystick_(joystick) {}
    std::uint32_t axis(int index) const;
    std::uint32_t buttons() const;

    std::shared_ptr<SdlSubsystem> joysticks_;
    SDL_Joystick* joystick_;
};

}  // namespace bm::platform
