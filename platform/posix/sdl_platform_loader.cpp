/*
 * Loads the SDL plugin on a background thread and hands out its window system and audio device.
 * The thread fills library_, plugin_, error_ and icon_, and callers read them only after wait()
 * has joined it, so these fields need no lock. plugin() is the gate for both services and reports
 * a failed load once.
 */
#include "platform/posix/sdl_platform_loader.h"

#include <cstdio>

#include "platform/deferred_window_system.h"
#include "platform/no_window_system.h"

namespace bm::platform {

SdlPlatformLoader::SdlPlatformLoader(std::string path, std::function<IconImage()> icon)
    : path_(std::move(path)), thread_([this, icon = std::move(icon)] { load(icon); }) {}

// The thread uses this object and must be joined before the members go; destroying a joinable
// std::thread would end the process.
SdlPlatformLoader::~SdlPlatformLoader() {
    windows_.reset();
    wait();
}

void SdlPlatformLoader::load(const std::function<IconImage()>& icon) {
    // SDL and the sound servers' libraries keep threads and exit handlers of their own: they stay
    // until the process ends.
    library_ = OpenSharedLibrary(path_, LibraryLifetime::Process, &error_);
    if (library_) {
        plugin_ = static_cast<const SdlPlatformPlugin*>(library_->symbol(kSdlPlatformSymbol));
        if (!plugin_) error_ = std::string("it has no ") + kSdlPlatformSymbol;
    }
    // The icon is not made when there is no plugin to show it.
    if (plugin_ && icon) icon_ = icon();
}

// A thread can be joined only once, yet plugin() and the destructor both come here.
void SdlPlatformLoader::wait() {
    std::call_once(joined_, [this] { thread_.join(); });
}

const SdlPlatformPlugin* SdlPlatformLoader::plugin() {
    wait();
    std::call_once(reported_, [this] {
        if (plugin_) return;
        std::fprintf(stderr, "brightmine: cannot load %s: %s\n", path_.c_str(), error_.c_str());
        failedWhenNeeded_ = true;
    });
    return plugin_;
}

WindowSystem& SdlPlatformLoader::loadedWindowSystem() {
    // plugin() waits before icon_ is moved out, so the loading thread has finished writing it.
    if (!windows_) windows_ = plugin() ? plugin()->makeWindowSystem(std::move(icon_)) : MakeNoWindowSystem();
    return *windows_;
}

std::unique_ptr<WindowSystem> SdlPlatformLoader::windowSystem() {
    return MakeDeferredWindowSystem([this]() -> WindowSystem& { return loadedWindowSystem(); });
}

std::unique_ptr<AudioDevice> SdlPlatformLoader::makeAudioDevice() {
    const SdlPlatformPlugin* loaded = plugin();
    return loaded ? loaded->makeAudioDevice() : nullptr;
}

}  // namespace bm::platform
