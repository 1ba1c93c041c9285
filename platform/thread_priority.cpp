#include "platform/thread_priority.h"

#include <sys/resource.h>
#include <unistd.h>

namespace bm::platform {

namespace {

// Nice values of the calling thread for "highest" and, when that is refused, "above normal".
constexpr int kHighestNice = -2;
constexpr int kAboveNormalNice = -1;

bool SetThreadNice(int nice) {
    // On Linux the nice value is per thread when given the thread's own id.
    return setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), nice) == 0;
}

}  // namespace

void RaiseCurrentThreadPriority() {
    if (!SetThreadNice(kHighestNice)) SetThreadNice(kAboveNormalNice);
}

}  // namespace bm::platform
