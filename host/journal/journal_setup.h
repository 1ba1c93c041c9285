#pragma once
#include <functional>
#include <memory>
#include <string>

#include "host/journal/input_journal.h"

namespace bm::host {

// The journal the environment asks for: BRIGHTMINE_RECORD=FILE records the process into FILE,
// BRIGHTMINE_REPLAY=FILE replays it from FILE, keeping the recorded time: a frame is not begun
// before as much real time has passed since the first clock reading as had passed in the
// recording, so that music and effects sound with the pictures they belong to. (A replay that is
// slower, writing frame dumps say, just runs late.) BRIGHTMINE_REPLAY_SPEED scales that time, 0
// replaying as fast as it can. Neither: no journal and no error. A file that
// cannot be made or read, or is not a readable recording, or both variables at once, give an error
// for the person who started the game, and no journal. A replay asked to stop (SIGTERM, SIGINT)
// calls `stopped`, which must not return, at its next clock reading or at once while it waits.
struct JournalChoice {
    std::unique_ptr<InputJournal> journal;
    std::string error;
};

JournalChoice JournalFromEnvironment(const char* recordPath, const char* replayPath, const char* replaySpeed,
                                     ReplayJournal::DivergenceHandler diverged, std::function<void()> stopped);

}  // namespace bm::host
