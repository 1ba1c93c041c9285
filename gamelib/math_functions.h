#pragma once
#include <Python.h>

namespace bm::gamelib {

// The GameBase module's eight numeric functions, ending with a null entry.
extern PyMethodDef kMathFunctions[];

}  // namespace bm::gamelib
