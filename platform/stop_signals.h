#pragma once
#include <chrono>

namespace bm::platform {

// SIGTERM and SIGINT as a request to end the process the way closing its window does: the
// handlers only note the signal, and the waits and loops of the process look at the note.
// Installed before any other part of the process could install its own (SDL keeps what it finds).
void InstallStopSignals();

// The signal that asked the process to stop; 0 while none has.
int StopSignal();
inline bool StopRequested() { return StopSignal() != 0; }

// Sleeps until `deadline`, or less when a stop is asked for meanwhile; true when it is.
bool SleepUnlessStopped(std::chrono::steady_clock::time_point deadline);

}  // namespace bm::platform
