#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "host/window_host.h"

namespace bm::platform {
class InstanceClaim;
}

namespace bm::host {

// Updates the window and input state for one message and calls the input callbacks.
// `now` is the platform millisecond clock, used when the focus returns.
void HandleWindowMessage(WindowHost& host, const platform::WindowMessage& message, std::uint32_t now);

// Removes and handles messages until the queue is empty or the running flag is clear; the message
// removed while the flag is clear is dropped, and so is a close request while the discard-close
// flag is set. Restore requests of later copies of the game are answered first.
void DrainMessages(WindowHost& host, const std::function<std::uint32_t()>& clock, platform::InstanceClaim* instances);

// Reads the joystick once and reports each input that changed, in input-number order.
void PollJoystick(WindowHost& host);

// Sets up the joystick state from the device's capabilities; not present without a device.
void SetUpJoystick(WindowHost& host, std::unique_ptr<platform::Joystick> device, std::uint32_t deviceNumber);

}  // namespace bm::host
