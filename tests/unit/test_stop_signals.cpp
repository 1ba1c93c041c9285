/*
 * Sends real signals to a process and checks that its sleeps and window waits end promptly and
 * that the stop stays noted. Each case is a function run in a forked child, which installs the
 * handlers first, lets a second thread send the signal, and returns 0 or the number of the failed
 * check. Bodies use return values because a gtest failure recorded in the child would not reach
 * the parent.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/fake/fake_window_system.h"
#include "platform/stop_signal_window_system.h"
#include "platform/stop_signals.h"

namespace bm::platform {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// The note a signal leaves is the process's own, so each case runs in a child process; the
// child's exit status is the number of the first check that failed.
template <typename Body>
void InChild(Body body) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // _exit skips exit handlers and the flushing of stdio buffers copied from the parent, so no
    // output appears twice.
    if (child == 0) ::_exit(body());
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "check " << WEXITSTATUS(status) << " failed in the child";
}

// The delay gives the caller time to be waiting when the signal comes. It goes to the whole
// process, not to a chosen thread.
class SignalFromAnotherThread {
public:
    SignalFromAnotherThread(int signal, milliseconds after)
        : thread_([signal, after] {
              std::this_thread::sleep_for(after);
              ::kill(::getpid(), signal);
          }) {}
    // Joining here means the signal has been sent once the enclosing scope ends.
    ~SignalFromAnotherThread() { thread_.join(); }

private:
    std::thread thread_;
};

TEST(StopSignals, ASignalEndsASleepAtOnceAndIsNotedForGood) {
    for (int signal : {SIGTERM, SIGINT}) {
        InChild([signal] {
            InstallStopSignals();
            // A sleep that reaches its deadline returns false; true means a stop.
            if (StopRequested() || !(SleepUnlessStopped(steady_clock::now() + milliseconds(5)) == false)) return 1;
            const auto start = steady_clock::now();
            {
                SignalFromAnotherThread stop(signal, milliseconds(50));
                // With a deadline ten days off, a prompt return has to come from the signal.
                if (!SleepUnlessStopped(start + std::chrono::hours(240))) return 2;
            }
            if (steady_clock::now() - start > std::chrono::seconds(5)) return 3;
            if (StopSignal() != signal) return 4;
            // No second signal is sent: the note from the first must end this sleep too.
            return SleepUnlessStopped(steady_clock::now() + std::chrono::hours(1)) ? 0 : 5;
        });
    }
}

TEST(StopSignals, WindowsHandOutOneStopFirstAndAWaitEndsWithIt) {
    InChild([] {
        InstallStopSignals();
        auto fake = std::make_unique<FakeWindowSystem>();
        // Ownership moves into the wrapper on the next line; this reference stays usable for
        // posting while the wrapper keeps the fake alive.
        FakeWindowSystem& queued = *fake;
        auto windows = MakeStopSignalWindowSystem(std::move(fake));
        auto window = windows->createWindow(false);
        queued.post({MessageKind::KeyDown});
        if (window->nextMessage() != WindowMessage{MessageKind::KeyDown} || window->nextMessage()) return 1;
        queued.post({MessageKind::KeyUp});
        window->waitMessage();  // a message is there: the wait takes it without losing it
        if (window->nextMessage() != WindowMessage{MessageKind::KeyUp}) return 2;
        const auto start = steady_clock::now();
        {
            SignalFromAnotherThread stop(SIGTERM, milliseconds(50));
            window->waitMessage();  // nothing comes but the stop
        }
        if (steady_clock::now() - start > std::chrono::seconds(5)) return 3;
        // Posted after the signal but before the stop is fetched, this message must still come out
        // second, and no second Stop may follow it.
        queued.post({MessageKind::MouseMove});
        if (window->nextMessage() != WindowMessage{MessageKind::Stop}) return 4;
        if (window->nextMessage() != WindowMessage{MessageKind::MouseMove} || window->nextMessage()) return 5;
        // A window made after the stop begins with it.
        auto later = windows->createWindow(false);
        return later->nextMessage() == WindowMessage{MessageKind::Stop} ? 0 : 6;
    });
}

}  // namespace
}  // namespace bm::platform
