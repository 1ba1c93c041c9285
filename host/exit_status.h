#pragma once

namespace bm::host {

// The process's exit statuses. Launchers, scripts and CI read a status other than 0 as a failure,
// so only the ends that are not failures give 0: the game returned or its window was closed,
// another copy was brought to the front, the settings dialog alone was shown, or there was no
// display to make the window on. docs/exit-codes.md is the table for game makers.
inline constexpr int kExitDone = 0;
// An exception escaped "import Main": the game's own code failed (syntax errors included).
inline constexpr int kExitScriptFailed = 1;
// The command line or a recording or replay asked for could not be followed.
inline constexpr int kExitUsage = 2;
// A replay went another way than its recording.
inline constexpr int kExitReplayDiverged = 3;
// Nothing to run: no readable product archive or game folder, no English string table, or a
// game description that cannot be used.
inline constexpr int kExitNothingToRun = 4;
// SdlPlatform.so, the window system and audio device, could not be loaded: the installation is
// incomplete.
inline constexpr int kExitNoPlatformLibrary = 5;

}  // namespace bm::host
