/*
 * Copies both back ends' operation tables into one static array on first use, so the returned span
 * stays valid.
 */
#include "sound/drivers/output_driver_table.h"

#include <array>

#include "sound/drivers/direct_sound_driver.h"
#include "sound/drivers/mixer_driver.h"

namespace bm::sound {

std::span<const OutputDriver> OutputDriverTable() {
    static const std::array<OutputDriver, 2> table{DirectSoundDriver(), MixerDriver()};
    return table;
}

}  // namespace bm::sound
