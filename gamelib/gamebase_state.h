#pragma once
#include <Python.h>

#include <memory>

#include "gamelib/queue_node.h"

namespace bm::gamelib {

// Per-module state of GameBase: its types, for argument checks and for making iterators, and the
// queue node pool that every queue made by this module draws from.
struct GameBaseState {
    PyTypeObject* queueType;
    PyTypeObject* queueIterType;
    PyTypeObject* array2DType;
    PyTypeObject* objBaseType;
    PyTypeObject* objListType;
    PyTypeObject* objListIterType;
    PyTypeObject* coinFieldType;
    // Owned: queues share the pool and keep it alive past the module if they outlive it.
    std::shared_ptr<QueueNodePool>* nodePool;
};

extern PyModuleDef kGameBaseModuleDef;

// The state of the GameBase module behind a type made by it (or a script subclass of one), or
// null with an exception set.
GameBaseState* GameBaseStateOf(PyTypeObject* type);

}  // namespace bm::gamelib
