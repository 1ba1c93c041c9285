#pragma once
#include <Python.h>

namespace bm::gamelib {

// Creates the script module "GameBase": the numeric functions, the seven container and object
// types and the eight event constants. A new reference, or null with an exception set; the caller
// enters the module into sys.modules.
PyObject* CreateGameBaseModule();

}  // namespace bm::gamelib
