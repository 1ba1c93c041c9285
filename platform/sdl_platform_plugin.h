#pragma once
#include <memory>

#include "platform/audio_device.h"
#include "platform/window_system.h"

namespace bm::platform {

// What SdlPlatform.so, beside the executable, offers it: the window system and the audio device
// on SDL 2. They live in a library of their own because SDL 2 brings some fifty shared libraries
// (X11, Wayland, the sound servers, ...); opened with dlopen, their loading can run beside the
// interpreter's start instead of before main.
struct SdlPlatformPlugin {
    std::unique_ptr<WindowSystem> (*makeWindowSystem)(IconImage icon);
    std::unique_ptr<AudioDevice> (*makeAudioDevice)();
};

inline constexpr const char* kSdlPlatformFileName = "SdlPlatform.so";
// The exported SdlPlatformPlugin object.
inline constexpr const char* kSdlPlatformSymbol = "BmSdlPlatformPlugin";

}  // namespace bm::platform
