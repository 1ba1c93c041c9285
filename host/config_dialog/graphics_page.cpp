/*
 * Translates between the graphics settings record and the Graphics page's controls. open() decodes
 * the flag byte and builds the list of usable modes, selecting the entry that matches the stored
 * depth. apply() goes the other way, and selectedDepth() serves both it and the graphics test.
 */
#include "host/config_dialog/graphics_page.h"

#include "host/config_dialog/dialog_texts.h"

namespace bm::config_dialog {

namespace {

bool IsGameMode(const platform::DisplayMode& mode) {
    return mode.width == 800 && mode.height == 600 &&
           (mode.bitsPerPixel == 16 || mode.bitsPerPixel == 24 || mode.bitsPerPixel == 32);
}

}  // namespace

std::vector<ModeEntry> BuildModeList(const std::vector<platform::DisplayMode>& modes, const std::string& modeFormat) {
    std::vector<ModeEntry> entries;
    for (const platform::DisplayMode& mode : modes) {
        if (IsGameMode(mode)) entries.push_back({FormatModeText(modeFormat, mode.bitsPerPixel), mode.bitsPerPixel});
    }
    return entries;
}

void GraphicsPage::open(const Record& graphics, const std::vector<platform::DisplayMode>& displayModes,
                        const std::string& modeFormat) {
    const std::uint8_t flags = graphics[core::kGraphicsFlagsOffset];
    // The record stores full screen while the page holds the opposite, so both open() and apply()
    // invert this bit.
    windowed = (flags & core::kGraphicsFlagFullScreen) == 0;
    accel3D = (flags & core::kGraphicsFlagAccel3D) != 0;
    lighting = (flags & core::kGraphicsFlagLighting) != 0;
    modes = BuildModeList(displayModes, modeFormat);
    selectedMode.reset();
    for (std::size_t i = 0; i < modes.size(); ++i) {
        // The loop runs to the end, so among entries of equal depth the last is selected. With no
        // match the selection stays empty.
        if (modes[i].depth == graphics[core::kGraphicsDepthOffset]) selectedMode = i;
    }
}

void GraphicsPage::apply(Record& graphics) const {
    std::uint8_t& flags = graphics[core::kGraphicsFlagsOffset];
    const std::uint8_t pageBits = core::kGraphicsFlagFullScreen | core::kGraphicsFlagAccel3D | core::kGraphicsFlagLighting;
    // Clears the page's three bits before setting them again, which keeps the byte's other flags.
    flags = static_cast<std::uint8_t>((flags & ~pageBits) | (windowed ? 0 : core::kGraphicsFlagFullScreen) |
                                      (accel3D ? core::kGraphicsFlagAccel3D : 0) |
                                      (lighting ? core::kGraphicsFlagLighting : 0));
    // Listed depths are 16, 24 or 32, so they fit the byte. Without a selection the stored depth
    // remains.
    if (std::optional<int> depth = selectedDepth()) graphics[core::kGraphicsDepthOffset] = static_cast<std::uint8_t>(*depth);
}

std::optional<int> GraphicsPage::selectedDepth() const {
    if (!selectedMode || *selectedMode >= modes.size()) return std::nullopt;
    return modes[*selectedMode].depth;
}

}  // namespace bm::config_dialog
