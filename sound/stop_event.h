#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace bm::sound {

// A manual-reset event: once signalled it stays signalled.
class StopEvent {
public:
    void signal();
    // Ends the current or next wait early without signalling.
    void wake();
    // True when the event is signalled, at once or within `timeout`; false after the timeout or
    // a wake.
    bool waitFor(std::chrono::milliseconds timeout);

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool signalled_ = false;
    bool woken_ = false;
};

}  // namespace bm::sound
