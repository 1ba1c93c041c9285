#pragma once

namespace bm::graphics {

// One axis of a step of t time units (h = t * t / 2) at constant acceleration: the position uses
// the speed from before the step. True when it moved.
inline bool MoveAlong(float& position, float& speed, float acceleration, float t, float h) {
    if (acceleration != 0.0f) {
        position = position + (speed * t + acceleration * h);
        speed = speed + acceleration * t;
        return true;
    }
    if (speed != 0.0f) {
        position = position + speed * t;
        return true;
    }
    return false;
}

}  // namespace bm::graphics
