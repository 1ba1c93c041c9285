#include "platform/sdl/sdl_audio_device.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/sdl/sdl_subsystem.h"

namespace bm::platform {

namespace {

constexpr std::uint32_t kFrameBytes = 4;
constexpr Uint16 kCallbackFrames = 512;

// SDL's audio subsystem, started by the first open and kept until the process ends. Stopping it
// joins the ALSA back end's hot-plug thread, which sleeps in steps of a tenth of a second: paid
// after a failed open, that delayed the first frame on machines without sound output, and paid
// at every run's end it delayed each restart. Never destroyed, so nothing stops it during exit
// either, when SDL's other parts may already be gone.
bool AudioSubsystemStarted() {
    static const auto* subsystem = new std::shared_ptr<SdlSubsystem>(SdlSubsystem::Start(SDL_INIT_AUDIO));
    return *subsystem != nullptr;
}

class SdlAudioDevice : public AudioDevice {
public:
    ~SdlAudioDevice() override { close(); }

    bool open(std::uint32_t rate, const std::uint8_t* loop, std::uint32_t loopBytes) override {
        close();
        if (loopBytes < kFrameBytes) return false;
        if (!AudioSubsystemStarted()) return false;
        loop_ = loop;
        loopBytes_ = loopBytes - loopBytes % kFrameBytes;
        readOffset_ = 0;
        frames_.store(0, std::memory_order_relaxed);
        SDL_AudioSpec wanted{};
        wanted.freq = static_cast<int>(rate);
        wanted.format = AUDIO_S16LSB;
        wanted.channels = 2;
        wanted.samples = kCallbackFrames;
        wanted.callback = &SdlAudioDevice::Callback;
        wanted.userdata = this;
        // SDL converts to whatever the hardware wants, so the loop is always this format.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
        if (device_ == 0) return false;
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    std::uint64_t framesPlayed() override { return frames_.load(std::memory_order_acquire); }

    void loopWritten() override { written_.fetch_add(1, std::memory_order_release); }

    void pause(bool paused) override {
        if (device_ != 0) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
    }

    void close() override {
        if (device_ != 0) SDL_CloseAudioDevice(device_);  // waits for a running callback
        device_ = 0;
        loop_ = nullptr;
    }

private:
    static void SDLCALL Callback(void* self, Uint8* stream, int length) {
        static_cast<SdlAudioDevice*>(self)->play(stream, static_cast<std::uint32_t>(length));
    }

    void play(std::uint8_t* out, std::uint32_t length) {
        (void)written_.load(std::memory_order_acquire);  // pairs with loopWritten()
        std::uint32_t done = 0;
        while (done < length) {
            const std::uint32_t chunk = std::min(length - done, loopBytes_ - readOffset_);
            std::memcpy(out + done, loop_ + readOffset_, chunk);
            done += chunk;
            readOffset_ = (readOffset_ + chunk) % loopBytes_;
        }
        frames_.fetch_add(length / kFrameBytes, std::memory_order_release);
    }

    SDL_AudioDeviceID device_ = 0;
    const std::uint8_t* loop_ = nullptr;
    std::uint32_t loopBytes_ = 0;
    std::uint32_t readOffset_ = 0;  // only the callback touches it while the device is open
    std::atomic<std::uint64_t> frames_{0};
    std::atomic<std::uint64_t> written_{0};
};

}  // namespace

std::unique_ptr<AudioDevice> MakeSdlAudioDevice() { return std::make_unique<SdlAudioDevice>(); }

}  // namespace bm::platform
