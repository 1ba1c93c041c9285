#include "host/frame_loop.h"

#include "host/window_messages.h"

namespace bm::host {

void FrameStep(AppHost& host, FrameScripts& scripts, std::int32_t elapsed) {
    WindowHost& window = host.window;
    const bool active = window.has(RunFlagActive);
    if (!window.has(RunFlagMinimized)) {
        // No floating-point control word is changed: on x86-64 the interpreter does not use the
        // x87 unit, and the host's own arithmetic is written in single precision.
        window.elapsed = active ? elapsed : 0;
        PollJoystick(window);
        scripts.cycle(window.elapsed);
        host.video.restoreLost();
        scripts.render();
        host.video.endFrame(window.originX, window.originY);
        if (host.frameLockedSound) host.frameLockedSound->advance(window.elapsed);
    }
    // The random state is the cheap trace of what the scripts did in the frame.
    if (host.journal) {
        host.journal->confirm(
            core::RecordEntry{core::RecordKind::FrameEnd,
                        {host.randomState, window.frameClock, static_cast<std::uint32_t>(window.elapsed)},
                        {}});
    }
    if (!active && window.window) window.window->waitMessage();
}

void RunFrames(AppHost& host, FrameScripts& scripts) {
    WindowHost& window = host.window;
    if (!window.window || window.stopped) return;
    auto clock = [&host] { return host.platform.clockMs(); };
    window.set(RunFlagDiscardClose, true);
    window.set(RunFlagRunning, true);
    window.frameClock = clock();
    while (true) {
        DrainMessages(window, clock, window.instances);
        window.set(RunFlagDiscardClose, false);
        if (!window.has(RunFlagRunning)) return;
        const std::uint32_t now = clock();
        const auto elapsed = static_cast<std::int32_t>(now - window.frameClock);
        window.frameClock = now;
        FrameStep(host, scripts, elapsed);
    }
}

}  // namespace bm::host
