#pragma once
#include <string>
#include <string_view>

namespace bm::host {

// Who the game is, as far as the desktop and the user's files are concerned. A game maker's
// game says it in a small file at an archive's root (kGameDescriptionFile); without one it is
// the sample game, with the values below.
struct GameIdentity {
    // The window's title.
    std::string title = "Bright Mine";
    // The settings file below the config folders, without ".reg": "Company/Game".
    std::string settingsName = "Kestrelworks/Brightmine";
    // The game's data folder below the user's data folder: "Company/Game" or "Game".
    std::string dataFolder = "Tallowgate/Brightmine";
    // A page (archive path without extension) whose PNG is the window icon; empty for the host's
    // own icon.
    std::string iconPage;

    // The name the single-copy lock goes by: the window class of the sample game for its
    // settings, else the settings name with '+' in place of '/' (names never hold a '+', so no
    // two settings names share a lock). Games that keep their settings apart run side by side.
    std::string lockName() const;
};

inline constexpr const char* kGameDescriptionFile = "game.ini";

// Reads "key = value" lines: title, settings, data, icon. Blank lines, lines starting with '#'
// or ';' and a "[game]" heading are skipped; an unknown or repeated key, a line without '=' or
// a value that is not safe to use fails. Keys not given keep their value in `identity`.
// Returns the reason ("line N: ..."), or an empty string when the text was used.
std::string ReadGameDescription(std::string_view text, GameIdentity& identity);

}  // namespace bm::host
