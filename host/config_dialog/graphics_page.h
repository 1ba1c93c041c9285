#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/settings_layout.h"
#include "platform/window_system.h"

namespace bm::config_dialog {

// One entry of the mode list: its text and the colour depth it stands for.
struct ModeEntry {
    std::string text;
    int depth = 0;
    bool operator==(const ModeEntry&) const = default;
};

// The entries for the display modes the game can use: 800 x 600 at 16, 24 or 32 bits, in the
// order the display lists them, each text made from the mode format.
std::vector<ModeEntry> BuildModeList(const std::vector<platform::DisplayMode>& modes, const std::string& modeFormat);

// The Graphics page: full screen or windowed, colour depth, 3D acceleration and lighting.
class GraphicsPage {
public:
    using Record = std::array<std::uint8_t, core::kGraphicsSettingsSize>;

    void open(const Record& graphics, const std::vector<platform::DisplayMode>& modes, const std::string& modeFormat);
    // Writes the controls into the record.
    void apply(Record& graphics) const;

    bool windowed = false;
    bool accel3D = false;
    bool lighting = false;
    std::vector<ModeEntry> modes;
    std::optional<std::size_t> selectedMode;

    // Lighting needs the 3D backend; the mode list and the test only matter for full screen.
    bool lightingEnabled() const { return accel3D; }
    bool modeListEnabled() const { return !windowed; }
    bool testEnabled() const { return !windowed; }
    // The depth the test would try; nothing when no mode is selected.
    std::optional<int> selectedDepth() const;
};

}  // namespace bm::config_dialog
