#include <algorithm>
#include <cmath>

#include "gamelib/obj_base.h"
#include "gamelib/obj_update_quiet.h"
#include "graphics/script/ddraw_objects.h"

namespace bm::gamelib {

namespace {

// Calls a handler with the object, keeping the handler alive for the call; the result or null.
PyObject* CallHandler(ObjBaseObject* obj, PyObject* handler) {
    Py_INCREF(handler);
    PyObject* result = PyObject_CallOneArg(handler, reinterpret_cast<PyObject*>(obj));
    Py_DECREF(handler);
    if (!result) PyErr_Print();
    return result;
}

// Length of the animation list, or 0 when it has none (a caller error that must not stop the update).
// Another kind of sequence is asked through its __len__, which may run script code, so the
// sequence is held meanwhile.
float AnimationLength(PyObject* inds) {
    if (const graphics::DDrawAnimObject* anim = graphics::AnimOf(inds)) return static_cast<float>(anim->count);
    Py_INCREF(inds);
    const Py_ssize_t length = PyObject_Size(inds);
    Py_DECREF(inds);
    if (length < 0) {
        PyErr_Clear();
        return 0.0f;
    }
    return static_cast<float>(length);
}

bool Animate(ObjBaseObject* obj, float t) {
    const float a = obj->fAInd + obj->fASpeed * t;
    obj->fAInd = a;
    const float n = AnimationLength(obj->AInds);
    if (n <= 0.0f || !(a >= n)) return false;
    obj->fAInd = std::fmod(a, n);
    EvDispatch(obj, EvAnimEnd);
    return true;
}

bool OutOfBounds(const ObjBaseObject* obj, std::uint32_t id) {
    const float bound = static_cast<float>(obj->slots[id].data);
    switch (id) {
        case EvOutLeft: return bound > obj->fX && obj->fSX <= 0.0f && obj->fAX <= 0.0f;
        case EvOutTop: return bound > obj->fY && obj->fSY <= 0.0f && obj->fAY <= 0.0f;
        case EvOutRight: return bound < obj->fX && obj->fSX >= 0.0f && obj->fAX >= 0.0f;
        case EvOutBottom: return bound < obj->fY && obj->fSY >= 0.0f && obj->fAY >= 0.0f;
        default: return false;
    }
}

void DispatchBounds(ObjBaseObject* obj) {
    for (std::uint32_t id : {EvOutLeft, EvOutTop, EvOutRight, EvOutBottom}) {
        if (!IsKilled(obj) && obj->slots[id].handler && OutOfBounds(obj, id)) EvDispatch(obj, id);
    }
}

std::int32_t Subtract(std::int32_t value, std::uint32_t amount) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) - amount);
}

// The countdown always disarms before its call; a handler that wants more re-arms with EvSet.
void CountDownTimeEnd(ObjBaseObject* obj, std::uint32_t step) {
    EventSlot& slot = obj->slots[EvTimeEnd];
    if (!slot.handler) return;
    slot.data = Subtract(slot.data, step);
    if (slot.data > 0) return;
    PyObject* handler = slot.handler;
    slot.handler = nullptr;
    Py_XDECREF(CallHandler(obj, handler));
    Py_DECREF(handler);
}

// The sub-step ends on the timer's expiry so that the handler sees the object exactly there.
std::uint32_t SubStep(const ObjBaseObject* obj, std::uint32_t remaining) {
    const EventSlot& timer = obj->slots[EvTimeEnd];
    if (!timer.handler) return remaining;
    const auto k = static_cast<std::uint32_t>(std::max<std::int32_t>(timer.data, 1));
    return std::min(k, remaining);
}

}  // namespace

bool ObjUpdateMayRunScript(ObjBaseObject* obj) {
    if (obj->mayHaveHandlers) {
        for (const EventSlot& slot : obj->slots)
            if (slot.handler) return true;
        obj->mayHaveHandlers = false;
    }
    // Another kind of sequence is measured through its own __len__.
    return obj->AInds && !graphics::AnimOf(obj->AInds);
}

void EvDispatch(ObjBaseObject* obj, std::uint32_t id) {
    PyObject* handler = obj->slots[id].handler;
    if (!handler) return;
    PyObject* result = CallHandler(obj, handler);
    if (result == Py_True) Py_CLEAR(obj->slots[id].handler);
    Py_XDECREF(result);
}

ObjUpdateResult ObjUpdate(ObjBaseObject* obj, std::uint32_t dt) {
    if (ObjIsQuiet(obj)) {
        const float t = static_cast<float>(dt);
        return ObjUpdateQuiet(obj, t, t * t / 2.0f);
    }
    ObjUpdateResult result{false, false};
    std::uint32_t remaining = dt;
    while (!IsKilled(obj)) {
        const std::uint32_t step = SubStep(obj, remaining);
        const float t = static_cast<float>(step);
        const float h = t * t / 2.0f;
        if (graphics::MoveAlong(obj->fX, obj->fSX, obj->fAX, t, h)) result.moved = true;
        if (graphics::MoveAlong(obj->fY, obj->fSY, obj->fAY, t, h)) result.moved = true;
        if (obj->AInds && Animate(obj, t)) result.animationEnded = true;
        DispatchBounds(obj);
        CountDownTimeEnd(obj, step);
        if (remaining <= step) break;
        remaining -= step;
    }
    EventSlot& timeOut = obj->slots[EvTimeOut];
    if (timeOut.handler) {
        timeOut.data = Subtract(timeOut.data, dt);
        if (timeOut.data < 0) EvDispatch(obj, EvTimeOut);
    }
    return result;
}

void ObjDropAfterFlush(ObjBaseObject* obj) {
    Py_CLEAR(obj->AInds);
    Py_CLEAR(obj->APage);
    for (EventSlot& slot : obj->slots) Py_CLEAR(slot.handler);
}

}  // namespace bm::gamelib
