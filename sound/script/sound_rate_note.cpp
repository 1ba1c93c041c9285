/*
 * Compares the rate read from a Vorbis file with the engine's output rate and prints a line if
 * RateEffect describes a difference; an unreadable rate or an output rate of 0 prints nothing.
 */
#include "sound/script/sound_rate_note.h"

#include <cstdio>

#include "sound/formats/vorbis_rate.h"

namespace bm::sound {

void NoteSoundFileRate(const std::string& name, const core::StorageFile& file, std::uint32_t outputRate) {
    const auto rate = VorbisFileRate(file.data, file.size);
    if (!rate || outputRate == 0) return;
    const auto effect = RateEffect(*rate, outputRate);
    if (!effect) return;
    std::fprintf(stderr, "brightmine: sound \"%s\" is made at %u Hz and plays at %u Hz, %s\n", name.c_str(),
                 static_cast<unsigned>(*rate), static_cast<unsigned>(outputRate), effect->c_str());
}

}  // namespace bm::sound
