#pragma once

namespace bm::platform {

// Raises the calling thread's priority as far as the system allows a little above normal;
// when it does not allow it, the thread keeps its priority.
void RaiseCurrentThreadPriority();

}  // namespace bm::platform
