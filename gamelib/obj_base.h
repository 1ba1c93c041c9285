#pragma once
#include <Python.h>

#include <cstdint>

#include "graphics/clip_rect.h"

namespace bm::gamelib {

enum EventId : std::uint32_t {
    EvAnimEnd = 0,
    EvOnKill = 1,
    EvOutLeft = 2,
    EvOutTop = 3,
    EvOutRight = 4,
    EvOutBottom = 5,
    EvTimeEnd = 6,
    EvTimeOut = 7,
};
inline constexpr std::uint32_t kEventCount = 8;

struct EventSlot {
    PyObject* handler;  // armed while set
    std::int32_t data;
};

struct ObjListObject;

// The scriptable game object. The script members are plain fields. What every update reads comes
// first, so that an object without handlers costs two cache lines per cycle.
struct ObjBaseObject {
    PyObject_HEAD
    ObjBaseObject* next;
    ObjBaseObject* prev;
    float fX;
    float fY;
    float fSX;
    float fSY;
    float fAX;
    float fAY;
    float fAInd;
    float fASpeed;
    std::uint32_t state;
    // Set whenever a slot is armed, cleared by the update once it finds none armed: while clear,
    // updating the object cannot reach a handler.
    bool mayHaveHandlers;
    PyObject* AInds;
    // The list that links this object, or null; lets the lists refuse a second add or a foreign delete.
    ObjListObject* owner;
    PyObject* APage;
    PyObject* OPage;
    std::uint32_t ulOInd;
    std::uint32_t ulInX;
    std::uint32_t ulInY;
    std::int32_t lOLeft;
    std::int32_t lOTop;
    std::int32_t lORight;
    std::int32_t lOBottom;
    EventSlot slots[kEventCount];
};

inline constexpr std::uint32_t kStateKilled = 1;

inline bool IsKilled(const ObjBaseObject* obj) { return (obj->state & kStateKilled) != 0; }

struct ObjUpdateResult {
    bool moved;
    bool animationEnded;
};

// Calls the slot's handler with the object; a result that is True itself empties the slot. Errors
// raised by the handler are printed and cleared.
void EvDispatch(ObjBaseObject* obj, std::uint32_t id);

// Advances motion, animation and the timers by `dt` time units and raises the events that come due.
// The caller keeps a reference to the object for the whole call.
ObjUpdateResult ObjUpdate(ObjBaseObject* obj, std::uint32_t dt);

// Draws the object's animation frame or page rectangle, then its overlay frame, at its position
// from the base point, inside the clip rectangle, transparent.
void ObjDraw(ObjBaseObject* obj, std::int32_t px, std::int32_t py, const graphics::ClipRect& clip);

// False when updating the object cannot call into scripts: no handler is armed and its
// animation is a DDrawAnim. Such objects need no reference held while they update.
bool ObjUpdateMayRunScript(ObjBaseObject* obj);

// What a list flush leaves of a removed object: no animation, no page, no handlers (data words and
// the overlay stay).
void ObjDropAfterFlush(ObjBaseObject* obj);

}  // namespace bm::gamelib
