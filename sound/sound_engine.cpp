/*
 * Opens the first usable output driver and runs its service function on a thread of its own until
 * stopped. start and stop frame each run: stop ends the thread, closes the driver and clears its
 * fields, and start calls it first, so starting twice is a restart. Driver fields and the stop
 * signal are held by shared pointers, since a thread that overstays the wait is detached and may
 * still use them.
 */
#include "sound/sound_engine.h"

#include <condition_variable>
#include <mutex>

#include "platform/thread_priority.h"
#include "sound/stop_event.h"

namespace bm::sound {

// What the engine and its service thread share for one start.
struct SoundEngine::ServiceRun {
    StopEvent stop;
    std::mutex mutex;
    std::condition_variable ended;
    bool finished = false;
};

SoundEngine::SoundEngine(DriverEnvironment environment, std::span<const OutputDriver> drivers)
    : state_(std::make_shared<DriverState>()) {
    state_->environment = std::move(environment);
    for (const OutputDriver& entry : drivers) drivers_.push_back(WithNoOpOperations(entry));
}

SoundEngine::~SoundEngine() { stop(); }

void SoundEngine::setAudioDevices(platform::AudioDeviceFactory devices) {
    state_->environment.audioDevices = std::move(devices);
}

void SoundEngine::setOpenAlOutputs(platform::OpenAlOutputFactory outputs) {
    state_->environment.openAlOutputs = std::move(outputs);
}

// kDriverNone lies outside the table, so the range check covers the closed state too.
const OutputDriver* SoundEngine::driver() const {
    return driverIndex_ < drivers_.size() ? &drivers_[driverIndex_] : nullptr;
}

bool SoundEngine::start(void* window, std::uint32_t rate, bool directSoundAllowed) {
    stop();
    rate_ = rate;
    defaultReusePolicy_ = ReUseTime;
    // Every driver is initialised before any is opened, including those that will be skipped.
    for (const OutputDriver& entry : drivers_) entry.init();
    if (!openFirstDriver(window, rate, directSoundAllowed)) return false;
    startService();
    return true;
}

bool SoundEngine::openFirstDriver(void* window, std::uint32_t rate, bool directSoundAllowed) {
    for (std::uint32_t index = 0; index < drivers_.size(); ++index) {
        const OutputDriver& entry = drivers_[index];
        if ((entry.flags & kDriverFlagDirectSound) != 0 && !directSoundAllowed) continue;
        // Each attempt begins with cleared fields, so nothing a failed driver left behind reaches
        // the next one.
        state_->clearDriverFields();
        if (entry.open(*state_, window, rate)) {
            driverIndex_ = index;
            return true;
        }
        entry.close(*state_);
    }
    state_->clearDriverFields();
    return false;
}

void SoundEngine::startService() {
    service_ = std::make_shared<ServiceRun>();
    // Captures copies and no `this`, so a detached thread never touches the engine. Needs an open
    // driver, as driver() is dereferenced.
    thread_ = std::thread([run = service_, state = state_, service = driver()->service] {
        platform::RaiseCurrentThreadPriority();
        service(*state, run->stop);
        {
            std::lock_guard guard(run->mutex);
            run->finished = true;
        }
        run->ended.notify_all();
    });
}

void SoundEngine::endService() {
    service_->stop.signal();
    bool finished = false;
    {
        std::unique_lock lock(service_->mutex);
        // The predicate also covers a thread that finished before the wait began, when no
        // notification would come.
        finished = service_->ended.wait_for(lock, kStopWait, [this] { return service_->finished; });
    }
    if (finished) {
        thread_.join();
    } else {
        // A thread cannot be killed safely here. It keeps the driver's fields it is using, which
        // go when it ends at last; the engine goes on with fresh ones.
        thread_.detach();
        // Only the environment carries over; the old state stays with the detached thread.
        auto fresh = std::make_shared<DriverState>();
        fresh->environment = state_->environment;
        state_ = std::move(fresh);
    }
    service_.reset();
}

// The service ends before the driver closes, so close does not pull fields from under a running
// thread. Calling it again does nothing.
void SoundEngine::stop() {
    if (service_) endService();
    if (const OutputDriver* chosen = driver()) {
        chosen->close(*state_);
        state_->clearDriverFields();
        driverIndex_ = kDriverNone;
    }
}

void SoundEngine::focusPause(bool paused) {
    const OutputDriver* chosen = driver();
    if (chosen) chosen->pause(*state_, paused);
}

}  // namespace bm::sound
