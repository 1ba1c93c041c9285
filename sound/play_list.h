#pragma once
#include "sound/driver_state.h"

// The mixer's play list; callers hold the driver lock.
namespace bm::sound {

void AppendVoice(MixerState& mixer, VoiceSlot& voice);
// Takes the voice out of the list and makes it idle.
void UnlinkVoice(MixerState& mixer, VoiceSlot& voice);

}  // namespace bm::sound
