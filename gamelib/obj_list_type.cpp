#include <cstdint>

#include "platform/intrusive_list.h"
#include "gamelib/gamebase_state.h"
#include "core/script_module.h"
#include "gamelib/gamebase_types.h"
#include "gamelib/obj_base.h"
#include "gamelib/obj_update_quiet.h"
#include "graphics/page_blit.h"
#include "core/script_format.h"

namespace bm::gamelib {

// The links live in the objects; the list owns one reference to each member.
struct ObjListObject {
    PyObject_HEAD
    std::uint32_t flags;
    ObjBaseObject* first;
    ObjBaseObject* last;
};

namespace {

constexpr std::uint32_t kListAnimEnded = 1;
constexpr std::uint32_t kListMoved = 2;

// The iterator holds its pending object, so a handler that drops it cannot leave a dangling pointer.
struct ObjListIterObject {
    PyObject_HEAD
    ObjListObject* list;
    ObjBaseObject* pending;
};

ObjListObject* AsList(PyObject* self) { return reinterpret_cast<ObjListObject*>(self); }
ObjListIterObject* AsIter(PyObject* self) { return reinterpret_cast<ObjListIterObject*>(self); }
ObjBaseObject* AsObj(PyObject* obj) { return reinterpret_cast<ObjBaseObject*>(obj); }
PyObject* AsPy(ObjBaseObject* obj) { return reinterpret_cast<PyObject*>(obj); }

PyObject* RaiseEmpty() {
    PyErr_SetString(PyExc_IndexError, "list are empty");
    return nullptr;
}

void LinkBack(ObjListObject* list, ObjBaseObject* obj) {
    platform::LinkAfter(list->first, list->last, list->last, obj);
    obj->owner = list;
}

void LinkFront(ObjListObject* list, ObjBaseObject* obj) {
    platform::LinkAfter(list->first, list->last, static_cast<ObjBaseObject*>(nullptr), obj);
    obj->owner = list;
}

// Joins the neighbours around the object; the list's reference passes to the caller.
ObjBaseObject* Unlink(ObjListObject* list, ObjBaseObject* obj) {
    platform::Unlink(list->first, list->last, obj);
    obj->owner = nullptr;
    return obj;
}

// Removes a member as the flushes do: out of the list first, so the EvOnKill handler sees it
// unlinked but complete; then its page, animation and handlers go.
void FlushMember(ObjListObject* list, ObjBaseObject* obj) {
    Unlink(list, obj);
    EvDispatch(obj, EvOnKill);
    ObjDropAfterFlush(obj);
    Py_DECREF(AsPy(obj));
}

void FlushMembers(ObjListObject* list) {
    while (list->first) FlushMember(list, list->first);
}

// Lets the members go without their handlers: what is left when no script code may run.
void DropMembers(ObjListObject* list) {
    while (ObjBaseObject* obj = list->first) {
        Unlink(list, obj);
        ObjDropAfterFlush(obj);
        Py_DECREF(AsPy(obj));
    }
}

GameBaseState* StateOf(PyObject* self) { return GameBaseStateOf(Py_TYPE(self)); }

int ListInit(PyObject*, PyObject*, PyObject*) { return 0; }

int ListTraverse(PyObject* self, visitproc visit, void* arg) {
    Py_VISIT(Py_TYPE(self));
    for (ObjBaseObject* obj = AsList(self)->first; obj; obj = obj->next) Py_VISIT(AsPy(obj));
    return 0;
}

// The members' EvOnKill handlers run here, while everything they may reach is still whole: the
// collector finalizes every object of a garbage cycle before it clears any, so a handler never
// meets a function or a dictionary the collector has already emptied. An exception being raised
// must survive the handlers.
void ListFinalize(PyObject* self) {
    PyObject* type = nullptr;
    PyObject* value = nullptr;
    PyObject* traceback = nullptr;
    PyErr_Fetch(&type, &value, &traceback);
    FlushMembers(AsList(self));
    PyErr_Restore(type, value, traceback);
}

int ListClear(PyObject* self) {
    DropMembers(AsList(self));
    return 0;
}

void ListDealloc(PyObject* self) {
    if (PyObject_CallFinalizerFromDealloc(self) < 0) return;  // a handler kept the list alive
    PyObject_GC_UnTrack(self);
    DropMembers(AsList(self));
    core::FreeHeapInstance(self);
}

PyObject* ObjAdd(PyObject* self, PyObject* args) {
    GameBaseState* state = StateOf(self);
    if (!state) return nullptr;
    PyObject* obj = nullptr;
    std::uint8_t back = 1;
    if (!core::ParseScriptArgs(args, "O!|b:ObjAdd", core::TypedObject{state->objBaseType, &obj}, &back)) {
        return nullptr;
    }
    if (AsObj(obj)->owner) {
        PyErr_SetString(PyExc_ValueError, "object is already in a list");
        return nullptr;
    }
    Py_INCREF(obj);
    (back ? LinkBack : LinkFront)(AsList(self), AsObj(obj));
    Py_RETURN_NONE;
}

PyObject* ObjDel(PyObject* self, PyObject* args) {
    GameBaseState* state = StateOf(self);
    if (!state) return nullptr;
    PyObject* obj = nullptr;
    if (!core::ParseScriptArgs(args, "O!:ObjDel", core::TypedObject{state->objBaseType, &obj})) return nullptr;
    if (AsObj(obj)->owner != AsList(self)) {
        PyErr_SetString(PyExc_ValueError, "object is not in this list");
        return nullptr;
    }
    Py_DECREF(AsPy(Unlink(AsList(self), AsObj(obj))));
    Py_RETURN_NONE;
}

PyObject* ObjFrontGet(PyObject* self, PyObject*) {
    ObjBaseObject* first = AsList(self)->first;
    return first ? Py_NewRef(AsPy(first)) : RaiseEmpty();
}

PyObject* ObjBackGet(PyObject* self, PyObject*) {
    ObjBaseObject* last = AsList(self)->last;
    return last ? Py_NewRef(AsPy(last)) : RaiseEmpty();
}

PyObject* ObjFrontPop(PyObject* self, PyObject*) {
    ObjListObject* list = AsList(self);
    return list->first ? AsPy(Unlink(list, list->first)) : RaiseEmpty();
}

PyObject* ObjBackPop(PyObject* self, PyObject*) {
    ObjListObject* list = AsList(self);
    return list->last ? AsPy(Unlink(list, list->last)) : RaiseEmpty();
}

// A walk waits on memory for every object, one link after another. Objects made one after
// another lie at a steady distance, so the one some steps further on is guessed from the distance
// to the next one; a wrong guess costs only a useless fetch, which never faults.
void PrefetchAhead(const ObjBaseObject* current) {
    constexpr std::uintptr_t kStepsAhead = 8;
    const auto here = reinterpret_cast<std::uintptr_t>(current);
    const auto next = reinterpret_cast<std::uintptr_t>(current->next);
    if (!next) return;
    const std::uintptr_t guess = next + kStepsAhead * (next - here);
    __builtin_prefetch(reinterpret_cast<const void*>(guess));
    __builtin_prefetch(reinterpret_cast<const void*>(guess + 64));
}

// Takes the next link before each update, so a handler may remove the object being updated. An
// update that may call scripts holds the object and the next one meanwhile; should a handler take
// the next one out of the list, the walk ends there instead of following a link that no longer
// belongs to this list. Updates that cannot call scripts leave the links as they are.
PyObject* ListCycle(PyObject* self, PyObject* args) {
    std::uint32_t dt = 0;
    if (!core::ParseScriptArgs(args, "l:ListCycle", &dt)) return nullptr;
    ObjListObject* list = AsList(self);
    list->flags = 0;
    const float t = static_cast<float>(dt);
    const float h = t * t / 2.0f;
    ObjBaseObject* current = list->first;
    while (current) {
        PrefetchAhead(current);
        ObjBaseObject* next = current->next;
        if (ObjIsQuiet(current)) {
            const ObjUpdateResult result = ObjUpdateQuiet(current, t, h);
            if (result.moved) list->flags |= kListMoved;
            if (result.animationEnded) list->flags |= kListAnimEnded;
            current = next;
            continue;
        }
        const bool mayRunScript = ObjUpdateMayRunScript(current);
        if (mayRunScript) {
            Py_INCREF(AsPy(current));
            Py_XINCREF(AsPy(next));
        }
        const ObjUpdateResult result = ObjUpdate(current, dt);
        if (result.moved) list->flags |= kListMoved;
        if (result.animationEnded) list->flags |= kListAnimEnded;
        if (mayRunScript) {
            Py_DECREF(AsPy(current));
            // Still linked here, the list's own reference keeps it alive.
            const bool nextStays = next && next->owner == list;
            Py_XDECREF(AsPy(next));
            if (!nextStays) next = nullptr;
        }
        current = next;
    }
    Py_RETURN_NONE;
}

// Drawing runs no script code, so the links stay as they are for the whole walk.
PyObject* ListRender(PyObject* self, PyObject* args) {
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    graphics::ClipRect clip = graphics::kScreenRect;
    std::int32_t count = 0;
    if (!core::ParseScriptArgs(args, "|lllllll:ListRender",
                               &dx, &dy, &clip.left, &clip.top, &clip.right, &clip.bottom, &count))
        return nullptr;
    std::int32_t drawn = 0;
    for (ObjBaseObject* obj = AsList(self)->first; obj && (count <= 0 || drawn < count); obj = obj->next, ++drawn)
        ObjDraw(obj, dx, dy, clip);
    Py_RETURN_NONE;
}

PyObject* ListFlushKilled(PyObject* self, PyObject*) {
    ObjListObject* list = AsList(self);
    bool removed = false;
    ObjBaseObject* current = list->first;
    Py_XINCREF(AsPy(current));
    while (current) {
        ObjBaseObject* next = current->owner == list ? current->next : nullptr;
        Py_XINCREF(AsPy(next));
        if (current->owner == list && IsKilled(current)) {
            FlushMember(list, current);
            removed = true;
        }
        Py_DECREF(AsPy(current));
        if (next && next->owner != list) Py_CLEAR(next);
        current = next;
    }
    return PyBool_FromLong(removed);
}

PyObject* FlushAll(PyObject* self, PyObject*) {
    FlushMembers(AsList(self));
    Py_RETURN_NONE;
}

PyObject* ListHaveMove(PyObject* self, PyObject*) { return PyBool_FromLong(AsList(self)->flags & kListMoved); }
PyObject* ListHaveAnim(PyObject* self, PyObject*) { return PyBool_FromLong(AsList(self)->flags & kListAnimEnded); }

PyObject* ListLenCalc(PyObject* self, PyObject*) {
    long count = 0;
    for (ObjBaseObject* obj = AsList(self)->first; obj; obj = obj->next) ++count;
    return PyLong_FromLong(count);
}

PyObject* IsEmptyCheck(PyObject* self, PyObject*) { return PyBool_FromLong(AsList(self)->first == nullptr); }

PyObject* ListIter(PyObject* self) {
    GameBaseState* state = StateOf(self);
    if (!state) return nullptr;
    ObjListIterObject* it = PyObject_GC_New(ObjListIterObject, state->objListIterType);
    if (!it) return nullptr;
    it->list = AsList(Py_NewRef(self));
    it->pending = AsList(self)->first;
    Py_XINCREF(AsPy(it->pending));
    PyObject_GC_Track(it);
    return reinterpret_cast<PyObject*>(it);
}

PyMethodDef kListMethods[] = {
    {"ObjAdd", ObjAdd, METH_VARARGS, nullptr},
    {"ObjDel", ObjDel, METH_VARARGS, nullptr},
    {"ObjFrontGet", ObjFrontGet, METH_NOARGS, nullptr},
    {"ObjBackGet", ObjBackGet, METH_NOARGS, nullptr},
    {"ObjFrontPop", ObjFrontPop, METH_NOARGS, nullptr},
    {"ObjBackPop", ObjBackPop, METH_NOARGS, nullptr},
    {"ListCycle", ListCycle, METH_VARARGS, nullptr},
    {"ListRender", ListRender, METH_VARARGS, nullptr},
    {"ListFlushKilled", ListFlushKilled, METH_NOARGS, nullptr},
    {"FlushAll", FlushAll, METH_NOARGS, nullptr},
    {"ListHaveMove", ListHaveMove, METH_NOARGS, nullptr},
    {"ListHaveAnim", ListHaveAnim, METH_NOARGS, nullptr},
    {"ListLenCalc", ListLenCalc, METH_NOARGS, nullptr},
    {"IsEmptyCheck", IsEmptyCheck, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

PyType_Slot kListSlots[] = {
    {Py_tp_new, reinterpret_cast<void*>(PyType_GenericNew)},
    {Py_tp_init, reinterpret_cast<void*>(ListInit)},
    {Py_tp_dealloc, reinterpret_cast<void*>(ListDealloc)},
    {Py_tp_traverse, reinterpret_cast<void*>(ListTraverse)},
    {Py_tp_clear, reinterpret_cast<void*>(ListClear)},
    {Py_tp_finalize, reinterpret_cast<void*>(ListFinalize)},
    {Py_tp_iter, reinterpret_cast<void*>(ListIter)},
    {Py_tp_methods, kListMethods},
    {0, nullptr},
};

int IterTraverse(PyObject* self, visitproc visit, void* arg) {
    Py_VISIT(Py_TYPE(self));
    Py_VISIT(reinterpret_cast<PyObject*>(AsIter(self)->list));
    Py_VISIT(AsPy(AsIter(self)->pending));
    return 0;
}

int IterClear(PyObject* self) {
    Py_CLEAR(AsIter(self)->pending);
    Py_CLEAR(AsIter(self)->list);
    return 0;
}

void IterDealloc(PyObject* self) {
    PyObject_GC_UnTrack(self);
    IterClear(self);
    core::FreeHeapInstance(self);
}

// An object that left the list since it became pending ends the walk.
PyObject* IterNext(PyObject* self) {
    ObjListIterObject* it = AsIter(self);
    ObjBaseObject* pending = it->pending;
    if (!pending || pending->owner != it->list) {
        Py_CLEAR(it->pending);
        return nullptr;
    }
    it->pending = pending->next;
    Py_XINCREF(AsPy(it->pending));
    return AsPy(pending);  // the iterator's reference passes to the caller
}

PyType_Slot kIterSlots[] = {
    {Py_tp_new, reinterpret_cast<void*>(PyType_GenericNew)},
    {Py_tp_dealloc, reinterpret_cast<void*>(IterDealloc)},
    {Py_tp_traverse, reinterpret_cast<void*>(IterTraverse)},
    {Py_tp_clear, reinterpret_cast<void*>(IterClear)},
    {Py_tp_iter, reinterpret_cast<void*>(PyObject_SelfIter)},
    {Py_tp_iternext, reinterpret_cast<void*>(IterNext)},
    {0, nullptr},
};

constexpr unsigned kTypeFlags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE | Py_TPFLAGS_HAVE_GC;

}  // namespace

PyType_Spec kObjListTypeSpec = {
    .name = "GameBase.ObjListType",
    .basicsize = sizeof(ObjListObject),
    .itemsize = 0,
    .flags = kTypeFlags,
    .slots = kListSlots,
};
PyType_Spec kObjListIterTypeSpec = {
    .name = "GameBase.ObjListIterType",
    .basicsize = sizeof(ObjListIterObject),
    .itemsize = 0,
    .flags = kTypeFlags,
    .slots = kIterSlots,
};

}  // namespace bm::gamelib
