#pragma once
#include <cstdint>
#include <memory>

#include "core/storage.h"
#include "graphics/frame_capture.h"
#include "graphics/video_device.h"
#include "host/journal/frame_locked_sound.h"
#include "host/game_identity.h"
#include "host/journal/input_journal.h"
#include "host/score_service.h"
#include "host/settings.h"
#include "host/window_host.h"
#include "platform/platform.h"
#include "sound/drivers/output_driver_table.h"
#include "sound/sound_engine.h"

namespace bm::host {

// What the scripts' restart request asks of the run loop.
enum RestartCode : std::int32_t {
    RstCfg = 0,   // show the configuration dialog, then run again
    RstNow = 1,   // run again at once (no script constant)
    RstNone = 2,  // run again at once
    RstEnd = 3,   // leave the run loop
};

// The process-wide host: what lives longer than one run of the game.
struct AppHost {
    explicit AppHost(platform::Platform& platformLayer)
        : platform(platformLayer),
          settings(SettingsRecords::Defaults(platformLayer.userName())),
          randomState(platformLayer.clockMs()),
          soundEngine(sound::DriverEnvironment{nullptr, [this] { return window.frameClock; }},
                      sound::OutputDriverTable()) {}

    platform::Platform& platform;
    core::Storage storage;
    // Read from the archives right after they are mounted.
    GameIdentity identity;
    SettingsRecords settings;
    std::int32_t restartCode = RstEnd;
    // Set when an exception escaped "import Main" in any run: the process then ends with a
    // failure status, even when the scripts had asked for a restart that went well.
    bool mainRaised = false;
    // The random generator's state: seeded once per process, never by the scripts.
    std::uint32_t randomState;
    // Score of the game in progress, kept by the host when no score service is bound.
    std::int32_t currentScore = 0;
    // Bound for one run when the library is present and complete.
    std::unique_ptr<ScoreService> scoreService;
    WindowHost window;
    // Writes every presented frame when BRIGHTMINE_FRAME_DUMP names a folder; null otherwise.
    std::unique_ptr<graphics::FrameCapture> frameCapture = graphics::FrameCapture::FromEnvironment();
    // Open while a run has its window.
    graphics::VideoDevice video{frameCapture.get()};
    // Set while the process is recorded or replayed: told of every frame's end.
    InputJournal* journal = nullptr;
    // Set when a replay writes its sound frame by frame: told each frame's elapsed time.
    FrameLockedSound* frameLockedSound = nullptr;
    // Ticks per second of the performance counter, read when the first timer starts.
    std::uint64_t performanceFrequency = 0;
    // Last, so that it stops before anything it reads goes. Without audio devices given it
    // finds no driver and the game runs silent.
    sound::SoundEngine soundEngine;
};

}  // namespace bm::host
