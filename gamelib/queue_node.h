#pragma once
#include <Python.h>

#include "core/record_pool.h"

namespace bm::gamelib {

// A queue node: `owner` names the queue that links it (null while free), so iterators can tell a
// node that left their queue from one still in it.
struct QueueNode {
    QueueNode* next;
    QueueNode* prev;
    PyObject* object;
    const void* owner;
};

// Blocks go back only when the pool ends, so a node pointer stays readable for the pool's whole
// life, which the iterators' check above relies on.
using QueueNodePool = core::RecordPool<QueueNode>;

}  // namespace bm::gamelib
