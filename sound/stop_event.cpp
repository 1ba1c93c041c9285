/*
 * A flag behind a mutex and condition variable lets one thread tell others to stop, waking those
 * waiting.
 */
#include "sound/stop_event.h"

namespace bm::sound {

void StopEvent::signal() {
    {
        // Set under the lock, so a waiter cannot miss it between its check and its sleep.
        std::lock_guard guard(mutex_);
        signalled_ = true;
    }
    changed_.notify_all();
}

bool StopEvent::waitFor(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [this] { return signalled_; });
}

}  // namespace bm::sound
