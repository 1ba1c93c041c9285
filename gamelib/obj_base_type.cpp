#include <Python.h>
#include <structmember.h>

#include "core/script_module.h"
#include "gamelib/gamebase_types.h"
#include "gamelib/obj_base.h"
#include "graphics/page_blit.h"
#include "core/script_args.h"
#include "core/script_format.h"

namespace bm::gamelib {

namespace {

ObjBaseObject* AsObj(PyObject* self) { return reinterpret_cast<ObjBaseObject*>(self); }

// ObjDropAfterFlush keeps the overlay, so OPage is released here as well. Py_CLEAR nulls each
// field before releasing it, so script code run by the release finds null there, not a dying
// object.
void ClearReferences(ObjBaseObject* obj) {
    ObjDropAfterFlush(obj);
    Py_CLEAR(obj->OPage);
}

// The first run leaves a blank object; running it again resets only the motion, the animation,
// the pages, the handlers and the killed flag.
int ObjInit(PyObject* self, PyObject*, PyObject*) {
    ObjBaseObject* obj = AsObj(self);
    obj->state &= ~kStateKilled;
    // On a second run fAX, fAY, the slots' data words and the list links keep their values, so a
    // linked object stays in its list.
    obj->fX = obj->fY = obj->fSX = obj->fSY = obj->fAInd = obj->fASpeed = 0.0f;
    ClearReferences(obj);
    return 0;
}

// Reports just the references the object owns, including the one to its heap type. The links and
// the owner are borrowed; visiting them would make the collector subtract references nobody holds.
int ObjTraverse(PyObject* self, visitproc visit, void* arg) {
    Py_VISIT(Py_TYPE(self));
    ObjBaseObject* obj = AsObj(self);
    Py_VISIT(obj->APage);
    Py_VISIT(obj->AInds);
    Py_VISIT(obj->OPage);
    for (const EventSlot& slot : obj->slots) Py_VISIT(slot.handler);
    return 0;
}

int ObjClear(PyObject* self) {
    ClearReferences(AsObj(self));
    return 0;
}

void ObjDealloc(PyObject* self) {
    PyObject_GC_UnTrack(self);
    ClearReferences(AsObj(self));
    core::FreeHeapInstance(self);
}

// Whether `id` names an event; false with ValueError `message` when it does not.
bool CheckEventId(std::uint32_t id, const char* message) {
    // The id is unsigned, so one comparison bounds both ends: 7 passes, 8 and 4294967295 fail.
    if (id < kEventCount) return true;
    PyErr_SetString(PyExc_ValueError, message);
    return false;
}

PyObject* EvSet(PyObject* self, PyObject* args) {
    std::uint32_t id = 0;
    PyObject* handler = nullptr;
    std::int32_t data = 0;
    if (!core::ParseScriptArgs(args, "lO|l:EvSet", &id, &handler, &data)) return nullptr;
    if (!CheckEventId(id, "not valid event id")) return nullptr;
    EventSlot& slot = AsObj(self)->slots[id];
    slot.data = data;
    Py_CLEAR(slot.handler);
    if (handler == Py_None) Py_RETURN_NONE;
    if (!PyFunction_Check(handler) && !PyMethod_Check(handler)) {
        PyErr_SetString(PyExc_ValueError, "event should be None or method\\function");
        return nullptr;
    }
    // Releasing the old handler may have run script code that armed the slot again.
    Py_XSETREF(slot.handler, Py_NewRef(handler));
    AsObj(self)->mayHaveHandlers = true;
    Py_RETURN_NONE;
}

PyObject* EvDataGet(PyObject* self, PyObject* args) {
    std::uint32_t id = 0;
    if (!core::ParseScriptArgs(args, "l:EvDataGet", &id)) return nullptr;
    if (!CheckEventId(id, "ev number are not valid")) return nullptr;
    return PyLong_FromLong(AsObj(self)->slots[id].data);
}

PyObject* EvFixGeom(PyObject* self, PyObject* args) {
    std::uint32_t dx = 0;
    std::uint32_t dy = 0;
    if (!core::ParseScriptArgs(args, "ll:EvFixGeom", &dx, &dy)) return nullptr;
    for (std::uint32_t id = 0; id < kEventCount; ++id) {
        EventSlot& slot = AsObj(self)->slots[id];
        if (!slot.handler) continue;
        const bool horizontal = id == EvOutLeft || id == EvOutRight;
        const bool vertical = id == EvOutTop || id == EvOutBottom;
        const std::uint32_t shift = horizontal ? dx : vertical ? dy : 0;
        slot.data = static_cast<std::int32_t>(static_cast<std::uint32_t>(slot.data) + shift);
    }
    Py_RETURN_NONE;
}

// Only marks the object. It stays linked and drawable but stops moving; EvOnKill is raised when a
// list flush removes it.
PyObject* StateKill(PyObject* self, PyObject*) {
    AsObj(self)->state |= kStateKilled;
    Py_RETURN_NONE;
}

PyObject* ObjRender(PyObject* self, PyObject* args) {
    std::int32_t x = 0;
    std::int32_t y = 0;
    graphics::ClipRect clip = graphics::kScreenRect;
    if (!core::ParseScriptArgs(args, "ll|llll:ObjRender", &x, &y, &clip.left, &clip.top, &clip.right, &clip.bottom))
        return nullptr;
    ObjDraw(AsObj(self), x, y, clip);
    Py_RETURN_NONE;
}

PyMethodDef kObjMethods[] = {
    {"EvSet", EvSet, METH_VARARGS, nullptr},
    {"EvDataGet", EvDataGet, METH_VARARGS, nullptr},
    {"EvFixGeom", EvFixGeom, METH_VARARGS, nullptr},
    {"StateKill", StateKill, METH_NOARGS, nullptr},
    {"ObjRender", ObjRender, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

#define BM_OBJ_MEMBER(name, kind) {#name, kind, offsetof(ObjBaseObject, name), 0, nullptr}

// T_OBJECT reads null as None and accepts an object of any type, which is why drawing and updating
// check types through PageOf and AnimOf.
PyMemberDef kObjMembers[] = {
    BM_OBJ_MEMBER(fX, T_FLOAT),        BM_OBJ_MEMBER(fY, T_FLOAT),     BM_OBJ_MEMBER(fSX, T_FLOAT),
    BM_OBJ_MEMBER(fSY, T_FLOAT),       BM_OBJ_MEMBER(fAX, T_FLOAT),    BM_OBJ_MEMBER(fAY, T_FLOAT),
    BM_OBJ_MEMBER(fAInd, T_FLOAT),     BM_OBJ_MEMBER(fASpeed, T_FLOAT), BM_OBJ_MEMBER(APage, T_OBJECT),
    BM_OBJ_MEMBER(AInds, T_OBJECT),    BM_OBJ_MEMBER(OPage, T_OBJECT),
    {nullptr, 0, 0, 0, nullptr},
};

#undef BM_OBJ_MEMBER

// The 32-bit members take what the host's functions take (-2**31 .. 2**32-1, modulo 2**32);
// the interpreter's own integer members would wrap anything with a warning.
struct Word32Member {
    const char* name;
    std::size_t offset;
    bool isSigned;
};

#define BM_OBJ_WORD(name, isSigned) Word32Member{#name, offsetof(ObjBaseObject, name), isSigned}

// The getset table refers to these entries by index and keeps their addresses as closures, so a
// new entry needs its own BM_OBJ_WORD_GETSET line.
const Word32Member kWordMembers[] = {
    BM_OBJ_WORD(ulOInd, false), BM_OBJ_WORD(ulInX, false),  BM_OBJ_WORD(ulInY, false),   BM_OBJ_WORD(lOLeft, true),
    BM_OBJ_WORD(lOTop, true),   BM_OBJ_WORD(lORight, true), BM_OBJ_WORD(lOBottom, true),
};

#undef BM_OBJ_WORD

std::uint32_t* WordOf(PyObject* self, const Word32Member& member) {
    return reinterpret_cast<std::uint32_t*>(reinterpret_cast<char*>(self) + member.offset);
}

// Signedness matters only on reading: the stored word 0xFFFFFFFF reads as -1 from lOLeft and as
// 4294967295 from ulInX.
PyObject* WordGet(PyObject* self, void* closure) {
    const Word32Member& member = *static_cast<const Word32Member*>(closure);
    const std::uint32_t word = *WordOf(self, member);
    if (member.isSigned) return PyLong_FromLong(static_cast<std::int32_t>(word));
    return PyLong_FromUnsignedLong(word);
}

int WordSet(PyObject* self, PyObject* value, void* closure) {
    const Word32Member& member = *static_cast<const Word32Member*>(closure);
    std::uint32_t word = 0;
    // Conversion goes into a local, so a failure leaves the field unchanged.
    if (!core::MemberLong32(value, member.name, word)) return -1;
    *WordOf(self, member) = word;
    return 0;
}

#define BM_OBJ_WORD_GETSET(index)                                                                   \
    {kWordMembers[index].name, WordGet, WordSet, nullptr,                                           \
     const_cast<void*>(static_cast<const void*>(&kWordMembers[index]))}

PyGetSetDef kObjGetSets[] = {
    BM_OBJ_WORD_GETSET(0), BM_OBJ_WORD_GETSET(1), BM_OBJ_WORD_GETSET(2), BM_OBJ_WORD_GETSET(3),
    BM_OBJ_WORD_GETSET(4), BM_OBJ_WORD_GETSET(5), BM_OBJ_WORD_GETSET(6),
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

#undef BM_OBJ_WORD_GETSET

// PyType_GenericNew hands out zeroed memory, so the first ObjInit clears null pointers rather than
// garbage.
PyType_Slot kObjSlots[] = {
    {Py_tp_new, reinterpret_cast<void*>(PyType_GenericNew)},
    {Py_tp_init, reinterpret_cast<void*>(ObjInit)},
    {Py_tp_dealloc, reinterpret_cast<void*>(ObjDealloc)},
    {Py_tp_traverse, reinterpret_cast<void*>(ObjTraverse)},
    {Py_tp_clear, reinterpret_cast<void*>(ObjClear)},
    {Py_tp_methods, kObjMethods},
    {Py_tp_members, kObjMembers},
    {Py_tp_getset, kObjGetSets},
    {0, nullptr},
};

}  // namespace

PyType_Spec kObjBaseTypeSpec = {
    .name = "GameBase.ObjBaseType",
    .basicsize = sizeof(ObjBaseObject),
    .itemsize = 0,
    .flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE | Py_TPFLAGS_HAVE_GC,
    .slots = kObjSlots,
};

}  // namespace bm::gamelib
