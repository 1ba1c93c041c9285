#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/config_dialog/key_field.h"
#include "core/settings_layout.h"

namespace bm::config_dialog {

// The fields in page order: Left, Right, Up, Down (the bindings CtrlKeyLeft .. CtrlKeyBottom);
// the fire binding has no field.
inline constexpr std::size_t kKeyFieldCount = 4;

// A joystick the player can pick: its name as shown and its device number.
struct JoystickEntry {
    std::string name;
    std::uint32_t device = 0;
    bool operator==(const JoystickEntry&) const = default;
};

// A device's name as the list shows it: its first 32 characters (UTF-8 characters, never cut
// inside one).
std::string JoystickListName(const std::string& productName);

// The Controls page: four key fields and the joystick group.
class ControlsPage {
public:
    using Record = std::array<std::uint8_t, core::kGameSettingsSize>;

    // `joystickNames` holds one entry per device number; a device whose name cannot be read is
    // nothing and is left out of the list.
    void open(const Record& game, const std::vector<std::optional<std::string>>& joystickNames);
    void apply(Record& game) const;

    // Key events for a field; a new binding clears the same key from the other fields. Returns
    // the fields whose binding changed (the one that took the key first).
    void click(std::size_t field) { keys[field].click(); }
    void keyDown(std::size_t field, std::uint8_t virtualKey) { keys[field].keyDown(virtualKey); }
    std::vector<std::size_t> keyUp(std::size_t field, std::uint8_t virtualKey);
    void focusLost(std::size_t field) { keys[field].focusLost(); }

    bool joystickListEnabled() const { return joystickEnabled; }

    std::array<KeyField, kKeyFieldCount> keys;
    bool joystickEnabled = false;
    std::vector<JoystickEntry> joysticks;
    std::optional<std::size_t> selectedJoystick;
};

}  // namespace bm::config_dialog
