#pragma once
#include <cstdint>

#include "host/app_host.h"

namespace bm::host {

// The script side of a frame: the cycle and render callbacks of Run.
class FrameScripts {
public:
    virtual ~FrameScripts() = default;
    virtual void cycle(std::int32_t elapsed) = 0;
    virtual void render() = 0;
};

// The loop of Run: drain the messages, then one frame, until the running flag is cleared by a
// close request, Break or Restart. Returns at once without a window.
void RunFrames(AppHost& host, FrameScripts& scripts);

// One frame: joystick poll, cycle, lost-surface restore, render, present and cache ageing. A minimized window skips it; an inactive one gets 0
// elapsed and waits for the next message afterwards.
void FrameStep(AppHost& host, FrameScripts& scripts, std::int32_t elapsed);

}  // namespace bm::host
