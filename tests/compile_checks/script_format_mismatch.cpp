// Must not compile: "l" takes a 32-bit integer, not a float. The test that builds this file
// passes only when the compiler stops at the format check.
#include "core/script_format.h"

bool ParsesAFloatAsAnInteger(PyObject* args) {
    float value = 0;
    return bm::core::ParseScriptArgs(args, "l:ParsesAFloatAsAnInteger", &value);
}
