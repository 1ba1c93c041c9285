#pragma once
#include <cmath>

#include "gamelib/obj_base.h"
#include "graphics/motion.h"
#include "graphics/script/ddraw_objects.h"

namespace bm::gamelib {

// True when updating the object cannot reach a script: nothing is armed and its animation, if
// any, is a DDrawAnim. A stale "may have handlers" only sends the object the longer way.
inline bool ObjIsQuiet(const ObjBaseObject* obj) {
    return !obj->mayHaveHandlers && (!obj->AInds || graphics::AnimOf(obj->AInds));
}

// The whole update of a quiet object, inline in the list walk: one step of t (h = t * t / 2),
// no events. An animation that wraps raises EvAnimEnd, whose slot is empty here.
inline ObjUpdateResult ObjUpdateQuiet(ObjBaseObject* obj, float t, float h) {
    if (IsKilled(obj)) return {false, false};
    const bool movedX = graphics::MoveAlong(obj->fX, obj->fSX, obj->fAX, t, h);
    const bool movedY = graphics::MoveAlong(obj->fY, obj->fSY, obj->fAY, t, h);
    bool ended = false;
    if (obj->AInds) {
        const float a = obj->fAInd + obj->fASpeed * t;
        obj->fAInd = a;
        const auto n = static_cast<float>(graphics::AnimOf(obj->AInds)->count);
        if (n > 0.0f && a >= n) {
            obj->fAInd = std::fmod(a, n);
            ended = true;
        }
    }
    return {movedX || movedY, ended};
}

}  // namespace bm::gamelib
