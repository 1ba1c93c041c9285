#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "host/score_record.h"
#include "core/settings_layout.h"
#include "platform/registry.h"

namespace bm::host {

inline constexpr const char* kSettingsKey = "SOFTWARE\\Kestrelworks\\Brightmine";
inline constexpr const char* kGameValueName = "Game";
inline constexpr const char* kSoundValueName = "Snd";
inline constexpr const char* kGraphicsValueName = "Gfx";
inline constexpr const char* kScoreValueName = "Score";
// The stored "Score" value: HostChecksum of the scrambled record (unsigned little-endian),
// then the scrambled record.
inline constexpr std::size_t kScoreBlobSize = 4 + kScoreRecordSize;

inline constexpr core::GameSettings kDefaultGameSettings = {
    0, 0, 0, 0,          // joystick device 0
    37, 39, 38, 40, 32,  // VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_SPACE
    0, 1, 2, 3, 4,       // joystick inputs
    0,                   // joystick off
};
// The buffer output driver is chosen in the settings dialog; the mixer plays by default.
inline constexpr core::SoundSettings kDefaultSoundSettings = {core::kSoundVolumeFull, core::kSoundVolumeFull, 0};
inline constexpr core::GraphicsSettings kDefaultGraphicsSettings = {
    32, core::kGraphicsFlagFullScreen | core::kGraphicsFlagAccel3D | core::kGraphicsFlagLighting};

// The four settings records as the host keeps them in memory; a new one holds the defaults
// with no last entered name.
struct SettingsRecords {
    core::GameSettings game = kDefaultGameSettings;
    core::SoundSettings sound = kDefaultSoundSettings;
    core::GraphicsSettings graphics = kDefaultGraphicsSettings;
    ScoreRecord score = ScoreRecord::Defaults();

    // The last entered name is the user name when it fits 7 characters, else empty.
    static SettingsRecords Defaults(std::string_view userName);

    bool operator==(const SettingsRecords&) const = default;
};

// Reads the records from the settings key. A value of the wrong size or type leaves its record
// as it was; a "Score" value that is missing, malformed or fails its checksum resets only the
// five table entries. Nothing changes when the key cannot be opened.
void LoadSettings(platform::Registry& registry, SettingsRecords& records);

// Writes the four values; registry failures are ignored.
void SaveSettings(platform::Registry& registry, const SettingsRecords& records);

}  // namespace bm::host
