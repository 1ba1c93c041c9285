/*
 * Exports a constant table of two factory functions under an unmangled name, for lookup by symbol.
 */
#include "platform/sdl_platform_plugin.h"

#include "platform/sdl/sdl_audio_device.h"
#include "platform/sdl/sdl_window_system.h"

extern "C" __attribute__((visibility("default"))) const bm::platform::SdlPlatformPlugin BmSdlPlatformPlugin{
    bm::platform::MakeSdlWindowSystem, bm::platform::MakeSdlAudioDevice};
