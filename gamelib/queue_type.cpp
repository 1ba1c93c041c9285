/*
 * Implements a script-visible double-ended queue of Python objects, and its iterator, as heap
 * types whose elements sit in pooled linked nodes. Pushes, copies and insertions at an iterator go
 * through LinkAfter, which takes a node and a new reference; pops, deletions and flushes go
 * through Unlink, which hands that reference on and returns the node. The node's owner field is
 * written at those two points and compared by iterators before they follow a node. An iterator
 * holds its queue and the queue holds the pool, so a remembered node stays readable even after it
 * was popped.
 */
#include <memory>
#include <new>

#include "gamelib/gamebase_state.h"
#include "core/script_module.h"
#include "gamelib/gamebase_types.h"
#include "platform/intrusive_list.h"
#include "gamelib/queue_node.h"
#include "core/script_format.h"

namespace bm::gamelib {

namespace {

struct QueueObject {
    PyObject_HEAD
    QueueNode* front;
    QueueNode* back;
    // Shared ownership keeps the node memory valid for as long as this queue exists. Python's
    // allocator runs no C++ constructors, so QueueNew builds this member in place and QueueDealloc
    // destroys it by hand.
    std::shared_ptr<QueueNodePool> pool;
};

struct QueueIterObject {
    PyObject_HEAD
    QueueObject* queue;
    // The node to return next, held without any reference to it or its object; it must pass
    // through Pending before use.
    QueueNode* pending;
};

QueueObject* AsQueue(PyObject* self) { return reinterpret_cast<QueueObject*>(self); }
QueueIterObject* AsIter(PyObject* self) { return reinterpret_cast<QueueIterObject*>(self); }

PyObject* RaiseEmpty() {
    PyErr_SetString(PyExc_IndexError, "list are empty");
    return nullptr;
}

// Links a new node holding `object` after `anchor` (at the front when anchor is null).
bool LinkAfter(QueueObject* q, QueueNode* anchor, PyObject* object) {
    QueueNode* node = q->pool->take();
    if (!node) {
        PyErr_NoMemory();
        return false;
    }
    // The reference is taken only once a node is in hand, so the failure path above has nothing to
    // release.
    node->object = Py_NewRef(object);
    node->owner = q;
    platform::LinkAfter(q->front, q->back, anchor, node);
    return true;
}

// Needs a non-null anchor. For the front node anchor->prev is null, which LinkAfter takes as "at
// the front".
bool LinkBefore(QueueObject* q, QueueNode* anchor, PyObject* object) { return LinkAfter(q, anchor->prev, object); }

// Unlinks a node and gives it back to the pool; the caller receives the node's reference.
PyObject* Unlink(QueueObject* q, QueueNode* node) {
    platform::Unlink(q->front, q->back, node);
    // The object is read and the owner cleared before give(), because afterwards the slot may be
    // taken again, by this queue or another one on the same pool.
    PyObject* object = node->object;
    node->owner = nullptr;
    q->pool->give(node);
    return object;
}

// Each node is unlinked before its object is released, since the release can run a destructor that
// uses this queue. The front is read afresh on every round, so whatever such code pushes is
// flushed too.
void FlushNodes(QueueObject* q) {
    while (q->front) Py_DECREF(Unlink(q, q->front));
}

// A node that still belongs to the queue, or null: a popped node's slot may have been reused.
QueueNode* Pending(QueueIterObject* it) {
    return it->pending && it->queue && it->pending->owner == it->queue ? it->pending : nullptr;
}

// The node the iterator returned last, or null before the first step and for an empty queue.
QueueNode* Anchor(QueueIterObject* it) {
    QueueNode* pending = Pending(it);
    // In A B C with A just returned, pending is B and the anchor is A; once C has been returned,
    // pending is null and the anchor is the back, C. The caller must already know that the
    // iterator has a queue.
    return pending ? pending->prev : it->queue->back;
}

PyObject* QueueNew(PyTypeObject* type, PyObject*, PyObject*) {
    GameBaseState* state = GameBaseStateOf(type);
    if (!state) return nullptr;
    PyObject* self = type->tp_alloc(type, 0);
    if (!self) return nullptr;
    // tp_alloc returns zeroed memory, which already makes front and back an empty list; only the
    // shared pointer needs real construction.
    new (&AsQueue(self)->pool) std::shared_ptr<QueueNodePool>(*state->nodePool);
    return self;
}

int QueueInit(PyObject*, PyObject*, PyObject*) { return 0; }

int QueueTraverse(PyObject* self, visitproc visit, void* arg) {
    // An instance of a heap type owns a reference to its type, so the collector has to be shown
    // that edge as well.
    Py_VISIT(Py_TYPE(self));
    for (QueueNode* node = AsQueue(self)->front; node; node = node->next) Py_VISIT(node->object);
    return 0;
}

// Breaks reference cycles by emptying the queue. The pool stays, because QueueDealloc still runs
// later and needs it.
int QueueClear(PyObject* self) {
    FlushNodes(AsQueue(self));
    return 0;
}

void QueueDealloc(PyObject* self) {
    // Untracked first, so that a collection started by a destructor during the flush does not
    // traverse a queue being torn down. The pool goes after the flush, which gives nodes back to
    // it.
    PyObject_GC_UnTrack(self);
    FlushNodes(AsQueue(self));
    AsQueue(self)->pool.~shared_ptr();
    core::FreeHeapInstance(self);
}

PyObject* FrontPush(PyObject* self, PyObject* args) {
    PyObject* object = nullptr;
    if (!core::ParseScriptArgs(args, "O:FrontPush", &object)) return nullptr;
    if (!LinkAfter(AsQueue(self), nullptr, object)) return nullptr;
    Py_RETURN_NONE;
}

PyObject* BackPush(PyObject* self, PyObject* args) {
    PyObject* object = nullptr;
    if (!core::ParseScriptArgs(args, "O:BackPush", &object)) return nullptr;
    if (!LinkAfter(AsQueue(self), AsQueue(self)->back, object)) return nullptr;
    Py_RETURN_NONE;
}

PyObject* FrontGet(PyObject* self, PyObject*) {
    QueueNode* front = AsQueue(self)->front;
    return front ? Py_NewRef(front->object) : RaiseEmpty();
}

PyObject* BackGet(PyObject* self, PyObject*) {
    QueueNode* back = AsQueue(self)->back;
    return back ? Py_NewRef(back->object) : RaiseEmpty();
}

PyObject* FrontPop(PyObject* self, PyObject*) {
    QueueObject* q = AsQueue(self);
    return q->front ? Unlink(q, q->front) : RaiseEmpty();
}

PyObject* BackPop(PyObject* self, PyObject*) {
    QueueObject* q = AsQueue(self);
    return q->back ? Unlink(q, q->back) : RaiseEmpty();
}

PyObject* IsEmptyCheck(PyObject* self, PyObject*) { return PyBool_FromLong(AsQueue(self)->front == nullptr); }

// No count is stored, so this walks the whole list; a plain emptiness test is cheaper through
// front.
Py_ssize_t NodeCount(QueueObject* q) {
    Py_ssize_t count = 0;
    for (QueueNode* node = q->front; node; node = node->next) ++count;
    return count;
}

PyObject* CountCalc(PyObject* self, PyObject*) { return PyLong_FromSsize_t(NodeCount(AsQueue(self))); }

PyObject* Copy(PyObject* self, PyObject* args) {
    GameBaseState* state = GameBaseStateOf(Py_TYPE(self));
    if (!state) return nullptr;
    PyObject* source = nullptr;
    if (!core::ParseScriptArgs(args, "O!:Copy", core::TypedObject{state->queueType, &source})) return nullptr;
    QueueObject* q = AsQueue(self);
    // Counted first, so copying a queue into itself doubles it instead of running forever.
    Py_ssize_t remaining = NodeCount(AsQueue(source));
    for (QueueNode* node = AsQueue(source)->front; node && remaining > 0; node = node->next, --remaining) {
        // When no node can be had, the objects appended so far stay in the queue.
        if (!LinkAfter(q, q->back, node->object)) return nullptr;
    }
    Py_RETURN_NONE;
}

// The iterator, when it walks this queue.
QueueIterObject* IterOfThisQueue(PyObject* self, PyObject* iterator) {
    // Also turns away an iterator made by calling the type, whose queue is null. The cast relies
    // on the caller having checked the argument's type while parsing.
    if (AsIter(iterator)->queue != AsQueue(self)) {
        PyErr_SetString(PyExc_ValueError, "iter not from this collection");
        return nullptr;
    }
    return AsIter(iterator);
}

PyObject* IterInsert(PyObject* self, PyObject* args, core::ScriptFormat<core::TypedObject, PyObject**> format,
                     bool after) {
    GameBaseState* state = GameBaseStateOf(Py_TYPE(self));
    if (!state) return nullptr;
    PyObject* iterator = nullptr;
    PyObject* object = nullptr;
    if (!core::ParseScriptArgs(args, format, core::TypedObject{state->queueIterType, &iterator}, &object)) {
        return nullptr;
    }
    QueueIterObject* it = IterOfThisQueue(self, iterator);
    if (!it) return nullptr;
    QueueObject* q = AsQueue(self);
    QueueNode* anchor = Anchor(it);
    // Without an anchor both variants append, so a fresh iterator on A B gives A B X. With A
    // returned from A B C, "after" gives A X B C and "before" gives X A B C; pending is still B,
    // so this iterator does not visit X in either case.
    const bool linked = !anchor ? LinkAfter(q, q->back, object)
                        : after ? LinkAfter(q, anchor, object)
                                : LinkBefore(q, anchor, object);
    if (!linked) return nullptr;
    Py_RETURN_NONE;
}

PyObject* IterInsAfter(PyObject* self, PyObject* args) { return IterInsert(self, args, "O!O:IterInsAfter", true); }
PyObject* IterInsBefore(PyObject* self, PyObject* args) {
    return IterInsert(self, args, "O!O:IterInsBefore", false);
}

PyObject* IterDelAndNext(PyObject* self, PyObject* args) {
    GameBaseState* state = GameBaseStateOf(Py_TYPE(self));
    if (!state) return nullptr;
    PyObject* iterator = nullptr;
    if (!core::ParseScriptArgs(args, "O!:IterDelAndNext", core::TypedObject{state->queueIterType, &iterator})) {
        return nullptr;
    }
    QueueIterObject* it = IterOfThisQueue(self, iterator);
    if (!it) return nullptr;
    QueueNode* pending = Pending(it);
    if (!pending) {
        PyErr_SetString(PyExc_IndexError, "iterator is exhausted");
        return nullptr;
    }
    // Removes the object the next step would have returned, not the one returned last: in A B C
    // with A returned, B comes out and pending becomes C. The link must be read before Unlink
    // gives the node away.
    it->pending = pending->next;
    return Unlink(AsQueue(self), pending);
}

PyObject* FlushAll(PyObject* self, PyObject*) {
    FlushNodes(AsQueue(self));
    Py_RETURN_NONE;
}

PyObject* QueueIter(PyObject* self) {
    GameBaseState* state = GameBaseStateOf(Py_TYPE(self));
    if (!state) return nullptr;
    QueueIterObject* it = PyObject_GC_New(QueueIterObject, state->queueIterType);
    if (!it) return nullptr;
    it->queue = AsQueue(Py_NewRef(self));
    it->pending = AsQueue(self)->front;
    // PyObject_GC_New leaves the fields uninitialized, so tracking waits until both are set; from
    // here on the collector may call IterTraverse.
    PyObject_GC_Track(it);
    return reinterpret_cast<PyObject*>(it);
}

PyMethodDef kQueueMethods[] = {
    {"FrontPush", FrontPush, METH_VARARGS, nullptr},
    {"BackPush", BackPush, METH_VARARGS, nullptr},
    {"FrontGet", FrontGet, METH_NOARGS, nullptr},
    {"BackGet", BackGet, METH_NOARGS, nullptr},
    {"FrontPop", FrontPop, METH_NOARGS, nullptr},
    {"BackPop", BackPop, METH_NOARGS, nullptr},
    {"IsEmptyCheck", IsEmptyCheck, METH_NOARGS, nullptr},
    {"CountCalc", CountCalc, METH_NOARGS, nullptr},
    {"Copy", Copy, METH_VARARGS, nullptr},
    {"IterInsAfter", IterInsAfter, METH_VARARGS, nullptr},
    {"IterInsBefore", IterInsBefore, METH_VARARGS, nullptr},
    {"__IterDelAndNext", IterDelAndNext, METH_VARARGS, nullptr},
    {"FlushAll", FlushAll, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

PyType_Slot kQueueSlots[] = {
    {Py_tp_new, reinterpret_cast<void*>(QueueNew)},
    {Py_tp_init, reinterpret_cast<void*>(QueueInit)},
    {Py_tp_dealloc, reinterpret_cast<void*>(QueueDealloc)},
    {Py_tp_traverse, reinterpret_cast<void*>(QueueTraverse)},
    {Py_tp_clear, reinterpret_cast<void*>(QueueClear)},
    {Py_tp_iter, reinterpret_cast<void*>(QueueIter)},
    {Py_tp_methods, kQueueMethods},
    {0, nullptr},
};

// An iterator made by calling the type has no queue and is exhausted.
PyObject* IterNew(PyTypeObject* type, PyObject*, PyObject*) { return type->tp_alloc(type, 0); }

int IterTraverse(PyObject* self, visitproc visit, void* arg) {
    Py_VISIT(Py_TYPE(self));
    // The pending node is not a Python object, and what it holds is reported by the queue's own
    // traversal.
    Py_VISIT(reinterpret_cast<PyObject*>(AsIter(self)->queue));
    return 0;
}

int IterClear(PyObject* self) {
    // Dropped before the queue, whose release may end the pool that the node lives in.
    AsIter(self)->pending = nullptr;
    Py_CLEAR(AsIter(self)->queue);
    return 0;
}

void IterDealloc(PyObject* self) {
    PyObject_GC_UnTrack(self);
    IterClear(self);
    core::FreeHeapInstance(self);
}

PyObject* IterNext(PyObject* self) {
    QueueIterObject* it = AsIter(self);
    QueueNode* pending = Pending(it);
    if (!pending) {
        // Forgetting the node makes the end final, even if its slot is used again later. Null with
        // no exception set tells Python that the iteration is over.
        it->pending = nullptr;
        return nullptr;
    }
    // The step is taken now rather than on the next call, so once the last object has been
    // returned, objects pushed at the back later are not visited.
    it->pending = pending->next;
    return Py_NewRef(pending->object);
}

PyType_Slot kQueueIterSlots[] = {
    {Py_tp_new, reinterpret_cast<void*>(IterNew)},
    {Py_tp_dealloc, reinterpret_cast<void*>(IterDealloc)},
    {Py_tp_traverse, reinterpret_cast<void*>(IterTraverse)},
    {Py_tp_clear, reinterpret_cast<void*>(IterClear)},
    {Py_tp_iter, reinterpret_cast<void*>(PyObject_SelfIter)},
    {Py_tp_iternext, reinterpret_cast<void*>(IterNext)},
    {0, nullptr},
};

constexpr unsigned kTypeFlags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE | Py_TPFLAGS_HAVE_GC;

}  // namespace

PyType_Spec kQueueTypeSpec = {
    .name = "GameBase.QueueType",
    .basicsize = sizeof(QueueObject),
    .itemsize = 0,
    .flags = kTypeFlags,
    .slots = kQueueSlots,
};
PyType_Spec kQueueIterTypeSpec = {
    .name = "GameBase.QueueTypeIterType",
    .basicsize = sizeof(QueueIterObject),
    .itemsize = 0,
    .flags = kTypeFlags,
    .slots = kQueueIterSlots,
};

}  // namespace bm::gamelib
