#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/audio_device.h"
#include "platform/sdl_platform_plugin.h"
#include "platform/shared_library.h"
#include "platform/window_system.h"

namespace bm::platform {

// Opens SdlPlatform.so on a thread of its own from the moment it is made. Mapping and relocating
// SDL 2 and the libraries it brings takes about as long as the interpreter's whole start; on this
// thread it runs beside the host's start, and the first call that needs the window system or the
// audio device waits for it. A library that does not load is reported once on standard error;
// there is then no window (the run ends as without a display) and no sound output.
class SdlPlatformLoader {
public:
    // `icon` is made on the loading thread too; the window system shows it on every window.
    SdlPlatformLoader(std::string path, std::function<IconImage()> icon);
    ~SdlPlatformLoader();
    SdlPlatformLoader(const SdlPlatformLoader&) = delete;
    SdlPlatformLoader& operator=(const SdlPlatformLoader&) = delete;

    // A window system that waits for the library at its first call. It must not outlive the loader.
    std::unique_ptr<WindowSystem> windowSystem();
    // Waits for the library; null when it did not load.
    std::unique_ptr<AudioDevice> makeAudioDevice();
    // True once the window system or the audio device was asked for and the library had not
    // loaded.
    bool failedWhenNeeded() const { return failedWhenNeeded_; }

private:
    void load(const std::function<IconImage()>& icon);
    void wait();
    // Waits for the loading thread; null when the library did not load, which the first call
    // reports.
    const SdlPlatformPlugin* plugin();
    WindowSystem& loadedWindowSystem();

    std::string path_;
    std::unique_ptr<SharedLibrary> library_;
    const SdlPlatformPlugin* plugin_ = nullptr;
    IconImage icon_;
    std::string error_;
    std::once_flag joined_;
    std::once_flag reported_;
    std::atomic<bool> failedWhenNeeded_ = false;
    std::unique_ptr<WindowSystem> windows_;
    // Declared last, so that everything the thread writes exists before it starts.
    std::thread thread_;
};

}  // namespace bm::platform
