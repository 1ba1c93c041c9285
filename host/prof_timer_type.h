#pragma once
#include <Python.h>

namespace bm::host {

// The App module's ProfTimerType (subclassable, constructor arguments ignored): a stopwatch over
// the platform's performance counter that sums its start/stop intervals.
extern PyType_Spec kProfTimerTypeSpec;

}  // namespace bm::host
