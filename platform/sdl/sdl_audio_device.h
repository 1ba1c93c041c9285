#pragma once
#include <memory>

#include "platform/audio_device.h"

namespace bm::platform {

// An SDL 2 audio device whose callback plays the loop endlessly.
std::unique_ptr<AudioDevice> MakeSdlAudioDevice();

}  // namespace bm::platform
