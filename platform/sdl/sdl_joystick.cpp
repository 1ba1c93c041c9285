/*
 * Polls one opened SDL joystick on request. A position read refreshes SDL's joystick state,
 * confirms that the device is still attached, then gathers three axes and a button mask from that
 * one refresh. Signed SDL axis values are shifted onto the unsigned range that the caps report.
 */
#include "platform/sdl/sdl_joystick.h"

#include <SDL.h>

namespace bm::platform {

namespace {

constexpr std::uint32_t kAxisMax = 65535;
// Where the host puts the centre of a 0 .. 65535 axis (integer halving), so a missing axis reads 0.
constexpr std::uint32_t kAxisCentre = kAxisMax / 2;
constexpr int kButtonCount = 4;

}  // namespace

std::uint32_t AxisToUnsigned(std::int16_t sdlAxisValue) {
    // The sum needs more than 16 signed bits: -32768 gives 0, 0 gives 32768 and 32767 gives 65535.
    return static_cast<std::uint32_t>(std::int32_t{sdlAxisValue} + 32768);
}

std::unique_ptr<SdlJoystick> SdlJoystick::Open(std::shared_ptr<SdlSubsystem> joysticks, int deviceIndex) {
    if (!joysticks) return nullptr;
    SDL_Joystick* joystick = SDL_JoystickOpen(deviceIndex);
    if (!joystick) return nullptr;
    return std::unique_ptr<SdlJoystick>(new SdlJoystick(std::move(joysticks), joystick));
}

// The body runs before the members are destroyed, so the handle closes while joysticks_ still
// holds its reference.
SdlJoystick::~SdlJoystick() { SDL_JoystickClose(joystick_); }

std::optional<JoystickPosition> SdlJoystick::position() {
    SDL_JoystickUpdate();
    if (!SDL_JoystickGetAttached(joystick_)) return std::nullopt;
    JoystickPosition position;
    position.x = axis(0);
    position.y = axis(1);
    position.z = axis(2);
    position.buttons = buttons();
    return position;
}

JoystickCaps SdlJoystick::caps() { return {0, kAxisMax, 0, kAxisMax, 0, kAxisMax}; }

std::uint32_t SdlJoystick::axis(int index) const {
    if (index >= SDL_JoystickNumAxes(joystick_)) return kAxisCentre;
    return AxisToUnsigned(SDL_JoystickGetAxis(joystick_, index));
}

std::uint32_t SdlJoystick::buttons() const {
    std::uint32_t bits = 0;
    int present = SDL_JoystickNumButtons(joystick_);
    for (int button = 0; button < kButtonCount && button < present; ++button) {
        // Buttons 0 and 2 held together give 1 + 4 = 5.
        if (SDL_JoystickGetButton(joystick_, button)) bits |= 1u << button;
    }
    return bits;
}

}  // namespace bm::platform
