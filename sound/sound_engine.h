#pragma once
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <thread>
#include <vector>

#include "sound/driver_state.h"
#include "sound/output_driver.h"
#include "sound/sound_records.h"

namespace bm::sound {

// The process's one owner of sound output: picks a driver from the table at start, runs its
// service thread, and holds the volume levels and the default reuse policy.
class SoundEngine {
public:
    // How long stop waits for the service thread before giving up on it.
    static constexpr std::chrono::milliseconds kStopWait{1000};

    // `drivers` in the order they are tried; the table outlives the engine.
    SoundEngine(DriverEnvironment environment, std::span<const OutputDriver> drivers);
    ~SoundEngine();
    SoundEngine(const SoundEngine&) = delete;
    SoundEngine& operator=(const SoundEngine&) = delete;

    // Opens the first driver of the table that may be tried and opens; false with none.
    bool start(void* window, std::uint32_t rate, bool directSoundAllowed);
    void stop();
    // The main window's focus: pauses the output while the window is in the background.
    void focusPause(bool paused);
    void setAudioDevices(platform::AudioDeviceFactory devices);
    void setOpenAlOutputs(platform::OpenAlOutputFactory outputs);

    // kDriverDirectSound, kDriverMixer, or kDriverNone when no driver is open.
    std::uint32_t driverIndex() const { return driverIndex_; }
    // Null when no driver is open; the sound objects then do nothing.
    const OutputDriver* driver() const;
    DriverState& driverState() { return *state_; }

    // `type` is VolTypeSnd or VolTypeMus.
    SoundVolume volumeLevel(std::uint32_t type) const { return volumes_.at(type); }
    void setVolumeLevel(std::uint32_t type, SoundVolume level) { volumes_.at(type) = level; }
    std::uint32_t defaultReusePolicy() const { return defaultReusePolicy_; }
    std::uint32_t outputRate() const { return rate_; }

private:
    struct ServiceRun;

    bool openFirstDriver(void* window, std::uint32_t rate, bool directSoundAllowed);
    void startService();
    void endService();

    std::vector<OutputDriver> drivers_;
    // Shared with the service thread, so that a thread that will not end never outlives it.
    std::shared_ptr<DriverState> state_;
    std::shared_ptr<ServiceRun> service_;
    std::thread thread_;
    std::uint32_t rate_ = 0;
    std::uint32_t driverIndex_ = kDriverNone;
    std::array<SoundVolume, kVolumeTypeCount> volumes_{kSoundVolumeMax, kSoundVolumeMax};
    std::uint32_t defaultReusePolicy_ = ReUseTime;
};

}  // namespace bm::sound
