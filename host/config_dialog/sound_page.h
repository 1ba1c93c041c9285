#pragma once
#include <array>
#include <cstdint>

#include "core/settings_layout.h"

namespace bm::config_dialog {

inline constexpr int kVolumeMax = 128;
inline constexpr int kVolumeTickStep = 16;

// The Sound page: the two volumes and whether DirectSound output is allowed.
class SoundPage {
public:
    using Record = std::array<std::uint8_t, core::kSoundSettingsSize>;

    void open(const Record& sound);
    void apply(Record& sound) const;

    int effectsVolume = 0;  // 0 .. 128
    int musicVolume = 0;    // 0 .. 128
    bool directSound = false;
};

}  // namespace bm::config_dialog
