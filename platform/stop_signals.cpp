#include "platform/stop_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

namespace bm::platform {

namespace {

volatile std::sig_atomic_t stopSignal = 0;
// A byte is written to it on every signal, so that a sleeper wakes at once.
int wakePipe[2] = {-1, -1};

void NoteStop(int signal) {
    const int savedErrno = errno;
    stopSignal = signal;
    if (wakePipe[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] ssize_t ignored = ::write(wakePipe[1], &byte, 1);
    }
    errno = savedErrno;
}

}  // namespace

void InstallStopSignals() {
    if (wakePipe[0] < 0 && ::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) wakePipe[0] = wakePipe[1] = -1;
    struct sigaction action {};
    action.sa_handler = NoteStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

int StopSignal() { return stopSignal; }

bool SleepUnlessStopped(std::chrono::steady_clock::time_point deadline) {
    using std::chrono::milliseconds;
    while (!StopRequested()) {
        const auto left = std::chrono::ceil<milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left <= milliseconds::zero()) return false;
        // A day at most per poll, which takes an int of milliseconds.
        const int timeout = static_cast<int>(std::min<milliseconds::rep>(left.count(), 86400000));
        // Without the pipe (no descriptors left when it was made), a look at the note every 100 ms.
        if (wakePipe[0] < 0) {
            ::poll(nullptr, 0, std::min(timeout, 100));
            continue;
        }
        pollfd wake{wakePipe[0], POLLIN, 0};
        if (::poll(&wake, 1, timeout) > 0) {
            char drained[64];
            while (::read(wakePipe[0], drained, sizeof drained) > 0) {
            }
        }
    }
    return true;
}

}  // namespace bm::platform
