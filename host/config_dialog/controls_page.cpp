/*
 * Carries the key bindings, the joystick switch and the device number from the settings record to
 * the page's controls and back. open fills the controls, key events change them, and apply writes
 * back whatever they then hold. open therefore has to come before apply, or defaults would replace
 * the stored bindings and flag.
 */
#include "host/config_dialog/controls_page.h"

#include "platform/little_endian.h"

namespace bm::config_dialog {

namespace {

constexpr std::size_t kJoystickNameLength = 32;

bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string JoystickListName(const std::string& productName) {
    std::size_t characters = 0;
    for (std::size_t at = 0; at < productName.size(); ++at) {
        if (IsUtf8Continuation(productName[at])) continue;
        // Stops at the first byte of character 33, so character 32 keeps all its bytes: forty
        // two-byte characters are cut to 64 bytes.
        if (characters == kJoystickNameLength) return productName.substr(0, at);
        ++characters;
    }
    return productName;
}

void ControlsPage::open(const Record& game, const std::vector<std::optional<std::string>>& joystickNames) {
    for (std::size_t field = 0; field < kKeyFieldCount; ++field)
        keys[field] = KeyField(game[core::kGameKeyBindingsOffset + field]);
    joystickEnabled = (game[core::kGameFlagsOffset] & core::kGameFlagJoystick) != 0;
    const std::uint32_t configured = platform::LoadLe32(&game[core::kGameJoystickDeviceOffset]);
    joysticks.clear();
    selectedJoystick.reset();
    for (std::uint32_t device = 0; device < joystickNames.size(); ++device) {
        if (!joystickNames[device]) continue;
        // Device 0 is selected as it comes, the configured one as it comes after it.
        if (device == 0 || device == configured) selectedJoystick = joysticks.size();
        // List positions and device numbers differ once a device is skipped. With names for
        // devices 0 and 2 only and 2 configured, the selection ends at position 1, whose entry
        // holds device 2.
        joysticks.push_back({JoystickListName(*joystickNames[device]), device});
    }
}

void ControlsPage::apply(Record& game) const {
    for (std::size_t field = 0; field < kKeyFieldCount; ++field)
        game[core::kGameKeyBindingsOffset + field] = keys[field].code();
    std::uint8_t& flags = game[core::kGameFlagsOffset];
    // Changes the joystick bit alone; the other flags in the byte stay as they were.
    flags = static_cast<std::uint8_t>(joystickEnabled ? (flags | core::kGameFlagJoystick)
                                                      : (flags & ~core::kGameFlagJoystick));
    // With nothing selected, the record keeps its device number.
    if (selectedJoystick && *selectedJoystick < joysticks.size())
        platform::StoreLe32(&game[core::kGameJoystickDeviceOffset], joysticks[*selectedJoystick].device);
}

// If field 1 holds key 65 and field 0 now takes it, field 1 becomes kNoKey and the result is {0,
// 1}. When the field reports no binding, nothing changes and the result is empty.
std::vector<std::size_t> ControlsPage::keyUp(std::size_t field, std::uint8_t virtualKey) {
    std::optional<std::uint8_t> bound = keys[field].keyUp(virtualKey);
    if (!bound) return {};
    std::vector<std::size_t> changed{field};
    for (std::size_t other = 0; other < kKeyFieldCount; ++other) {
        if (other != field && keys[other].code() == *bound) {
            keys[other].set(kNoKey);
            changed.push_back(other);
        }
    }
    return changed;
}

}  // namespace bm::config_dialog
