#include <Python.h>
#include <structmember.h>

#include "gamelib/gamebase_types.h"
#include "gamelib/obj_base.h"
#include "graphics/page_blit.h"
#include "core/script_args.h"
#include "core/script_format.h"

namespace bm::gamelib {

namespace {

ObjBaseObject* AsObj(PyObject* self) { return reinterpret_cast<ObjBaseObject*>(self); }

void ClearReferences(ObjBaseObject* obj) {
    ObjDropAfterFlush(obj);
    Py_CLEAR(obj->OPage);
}

// The first run leaves a blank object; running it again resets only the motion, the animation,
// the pages, the handlers and the killed flag.
int ObjInit(PyObject* self, PyObject*, PyObject*) {
    ObjBaseObject* obj = AsObj(self);
    obj->state &= ~kStateKilled;
    obj->fX = obj->fY = obj->fSX = obj->fSY = obj->fAInd = obj->fASpeed = 0.0f;
    ClearReferences(obj);
    return 0;
}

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
    FreeHeapInstance(self);
}

// An event id taken as unsigned, or false with ValueError `message`.
bool EventIdArg(PyObject* arg, const char* function, const char* message, std::uint32_t& id) {
    if (!host::ArgLong32(arg, function, 1, id)) return false;
    if (id < kEventCount) return true;
    PyErr_SetString(PyExc_ValueError, message);
    return false;
}

PyObject* EvSet(PyObject* self, PyObject* args) {
    PyObject* idArg = nullptr;
    PyObject* handler = nullptr;
    PyObject* dataArg = nullptr;
    if (!PyArg_ParseTuple(args, "OO|O:EvSet", &idArg, &handler, &dataArg)) return nullptr;
    std::uint32_t id = 0;
    std::int32_t data = 0;
    if (!EventIdArg(idArg, "EvSet", "not valid event id", id)) return nullptr;
    if (dataArg && !host::ArgLong32(dataArg, "EvSet", 3, data)) return nullptr;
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
    PyObject* idArg = nullptr;
    if (!PyArg_ParseTuple(args, "O:EvDataGet", &idArg)) return nullptr;
    std::uint32_t id = 0;
    if (!EventIdArg(idArg, "EvDataGet", "ev number are not valid", id)) return nullptr;
    return PyLong_FromLong(AsObj(self)->slots[id].data);
}

PyObject* EvFixGeom(PyObject* self, PyObject* args) {
    PyObject* dxArg = nullptr;
    PyObject* dyArg = nullptr;
    if (!PyArg_ParseTuple(args, "OO:EvFixGeom", &dxArg, &dyArg)) return nullptr;
    std::uint32_t dx = 0;
    std::uint32_t dy = 0;
    if (!host::ArgLong32(dxArg, "EvFixGeom", 1, dx) || !host::ArgLong32(dyArg, "EvFixGeom", 2, dy)) return nullptr;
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

PyObject* StateKill(PyObject* self, PyObject*) {
    AsObj(self)->state |= kStateKilled;
    Py_RETURN_NONE;
}

PyObject* ObjRender(PyObject* self, PyObject* args) {
    std::int32_t x = 0;
    std::int32_t y = 0;
    graphics::ClipRect clip = graphics::kScreenRect;
    if (!host::ParseScriptArgs(args, "ll|llll:ObjRender", {&x, &y, &clip.left, &clip.top, &clip.right, &clip.bottom}))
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

PyMemberDef kObjMembers[] = {
    BM_OBJ_MEMBER(fX, T_FLOAT),        BM_OBJ_MEMBER(fY, T_FLOAT),     BM_OBJ_MEMBER(fSX, T_FLOAT),
    BM_OBJ_MEMBER(fSY, T_FLOAT),       BM_OBJ_MEMBER(fAX, T_FLOAT),    BM_OBJ_MEMBER(fAY, T_FLOAT),
    BM_OBJ_MEMBER(fAInd, T_FLOAT),     BM_OBJ_MEMBER(fASpeed, T_FLOAT), BM_OBJ_MEMBER(APage, T_OBJECT),
    BM_OBJ_MEMBER(AInds, T_OBJECT),    BM_OBJ_MEMBER(OPage, T_OBJECT), BM_OBJ_MEMBER(ulOInd, T_UINT),
    BM_OBJ_MEMBER(ulInX, T_UINT),      BM_OBJ_MEMBER(ulInY, T_UINT),   BM_OBJ_MEMBER(lOLeft, T_INT),
    BM_OBJ_MEMBER(lOTop, T_INT),       BM_OBJ_MEMBER(lORight, T_INT),  BM_OBJ_MEMBER(lOBottom, T_INT),
    {nullptr, 0, 0, 0, nullptr},
};

#undef BM_OBJ_MEMBER

PyType_Slot kObjSlots[] = {
    {Py_tp_new, reinterpret_cast<void*>(PyType_GenericNew)},
    {Py_tp_init, reinterpret_cast<void*>(ObjInit)},
    {Py_tp_dealloc, reinterpret_cast<void*>(ObjDealloc)},
    {Py_tp_traverse, reinterpret_cast<void*>(ObjTraverse)},
    {Py_tp_clear, reinterpret_cast<void*>(ObjClear)},
    {Py_tp_methods, kObjMethods},
    {Py_tp_members, kObjMembers},
    {0, nullptr},
};

}  // namespace

PyType_Spec kObjBaseTypeSpec = {"GameBase.ObjBaseType", sizeof(ObjBaseObject), 0,
                                Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE | Py_TPFLAGS_HAVE_GC, kObjSlots};

}  // namespace bm::gamelib
