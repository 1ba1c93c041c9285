#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/config_dialog/controls_page.h"
#include "host/config_dialog/dialog_texts.h"
#include "host/config_dialog/graphics_page.h"
#include "host/config_dialog/sound_page.h"
#include "core/settings_layout.h"
#include "platform/window_system.h"

namespace bm::config_dialog {

// The pages in tab order; About is shown first.
enum class Page : std::size_t { About, Controls, Graphics, Sound };
inline constexpr std::size_t kPageCount = 4;

// What the pages are filled from when they open.
struct SheetSources {
    DialogTexts texts;
    std::vector<platform::DisplayMode> displayModes;
    std::vector<std::optional<std::string>> joystickNames;  // per device number
    // A key's name as the platform gives it; empty when it has none.
    std::function<std::string(std::uint8_t virtualKey)> keyName;
};

// The whole dialog without its widgets: each page is filled from the settings the first time it
// is shown, and OK writes back only the pages that were shown.
class ConfigSheet {
public:
    ConfigSheet(core::GameSettings& game, core::SoundSettings& sound, core::GraphicsSettings& graphicsSettings,
                SheetSources sources)
        : game_(game), sound_(sound), graphics_(graphicsSettings), sources_(std::move(sources)) {}

    // Fills the page from the settings the first time it is shown; later calls change nothing.
    void show(Page page);
    bool opened(Page page) const { return opened_[static_cast<std::size_t>(page)]; }
    // OK: the opened pages write their controls into the settings. Cancel writes nothing.
    void accept();

    // The text a key field shows for a binding.
    std::string keyText(std::uint8_t code) const;

    const DialogTexts& texts() const { return sources_.texts; }
    GraphicsPage graphics;
    SoundPage sound;
    ControlsPage controls;

private:
    core::GameSettings& game_;
    core::SoundSettings& sound_;
    core::GraphicsSettings& graphics_;
    SheetSources sources_;
    std::array<bool, kPageCount> opened_{};
};

}  // namespace bm::config_dialog
