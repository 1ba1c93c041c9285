#include "host/config_dialog/sound_page.h"

#include <algorithm>

namespace bm::config_dialog {

namespace {

// A slider reaches 0 .. 128 only; a stored byte above that is shown at the end of the scale.
std::uint8_t VolumeByte(int position) { return static_cast<std::uint8_t>(std::clamp(position, 0, kVolumeMax)); }

}  // namespace

void SoundPage::open(const Record& sound) {
    effectsVolume = std::min<int>(sound[core::kSoundEffectsVolumeOffset], kVolumeMax);
    musicVolume = std::min<int>(sound[core::kSoundMusicVolumeOffset], kVolumeMax);
    directSound = (sound[core::kSoundFlagsOffset] & core::kSoundFlagDirectSound) != 0;
}

void SoundPage::apply(Record& sound) const {
    sound[core::kSoundEffectsVolumeOffset] = VolumeByte(effectsVolume);
    sound[core::kSoundMusicVolumeOffset] = VolumeByte(musicVolume);
    std::uint8_t& flags = sound[core::kSoundFlagsOffset];
    flags = static_cast<std::uint8_t>(directSound ? (flags | core::kSoundFlagDirectSound)
                                                  : (flags & ~core::kSoundFlagDirectSound));
}

}  // namespace bm::config_dialog
