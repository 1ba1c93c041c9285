/*
 * Tracks which pages have been shown, so that settings move only between the records and those
 * pages. The opened_ flags link show() with accept().
 */
#include "host/config_dialog/config_sheet.h"

namespace bm::config_dialog {

void ConfigSheet::show(Page page) {
    bool& opened = opened_[static_cast<std::size_t>(page)];
    if (opened) return;
    opened = true;
    switch (page) {
    case Page::About:
        break;
    case Page::Controls:
        controls.open(game_, sources_.joystickNames);
        break;
    case Page::Graphics:
        graphics.open(graphics_, sources_.displayModes, sources_.texts.modeFormat);
        break;
    case Page::Sound:
        sound.open(sound_);
        break;
    }
}

void ConfigSheet::accept() {
    // An unopened page still holds its member defaults; applying the Graphics page that way would
    // set full screen and clear 3D and lighting.
    if (opened(Page::Controls)) controls.apply(game_);
    if (opened(Page::Graphics)) graphics.apply(graphics_);
    if (opened(Page::Sound)) sound.apply(sound_);
}

std::string ConfigSheet::keyText(std::uint8_t code) const {
    // Unbound keys, a missing name source and empty names all show the same text.
    if (code == kNoKey || !sources_.keyName) return sources_.texts.noKey;
    std::string name = sources_.keyName(code);
    return name.empty() ? sources_.texts.noKey : name;
}

}  // namespace bm::config_dialog
