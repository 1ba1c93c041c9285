/*
 * Signal and wake set a flag under the mutex, then notify; waitFor tests both flags.
 */
#include "sound/stop_event.h"

namespace bm::sound {

void StopEvent::signal() {
    {
        std::lock_guard guard(mutex_);
        signalled_ = true;
    }
    changed_.notify_all();
}

void StopEvent::wake() {
    {
        std::lock_guard guard(mutex_);
        woken_ = true;
    }
    changed_.notify_all();
}

bool StopEvent::waitFor(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, timeout, [this] { return signalled_ || woken_; });
    // Cleared whenever a wait returns, so one wake ends no more than one wait.
    woken_ = false;
    return signalled_;
}

}  // namespace bm::sound
