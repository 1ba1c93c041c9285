/*
 * Supplies a back end whose open step reports failure whatever it is given, so the null operations
 * after close must not be called.
 */
#include "sound/drivers/direct_sound_driver.h"

namespace bm::sound {

namespace {

void Init() {}

bool Open(DriverState&, void*, std::uint32_t) { return false; }

void Close(DriverState&) {}

}  // namespace

const OutputDriver& DirectSoundDriver() {
    static constexpr OutputDriver driver{
        &Init,   &Open,   &Close,  nullptr, nullptr, nullptr, nullptr,
        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, kDriverFlagDirectSound,
    };
    return driver;
}

}  // namespace bm::sound
