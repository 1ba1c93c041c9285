#include "host/config_dialog/sound_page.h"

#include <algorithm>

namespace bm::config_dialog {

namespace {

// A slider reaches 0 .. 128 only; a stored byte above that is shown at the end of the scale.
std::uint8_t VolumeByte(int position) { return static_cast<std::uint8_t>(std::clamp(position, 0, kVolumeMax)); }

}  // namespace

void SoundPage::open(const Record& sound) {
    effectsVolume = std::min<int>(sound[host::kSoundEffectsVolumeOffset], kVolumeMax);
    musicVolume = std::min<int>(sound[host::kSoundMusicVolumeOffset], kVolumeMax);
    directSound = (sound[host::kSoundFlagsOffset] & host::kSoundFlagDirectSound) != 0;
}

void SoundPage::apply(Record& sound) const {
    sound[host::kSoundEffectsVolumeOffset] = VolumeByte(effectsVolume);
    sound[host::kSoundMusicVolumeOffset] = VolumeByte(musicVolume);
    std::uint8_t& flags = sound[host::kSoundFlagsOffset];
    flags = static_cast<std::uint8_t>(directSound ? (flags | host::kSoundFlagDirectSound)
                                                  : (flags & ~host::kSoundFlagDirectSound));
}

}  // namespace bm::config_dialog
