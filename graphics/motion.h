#pragma once

namespace bm::graphics {

// One axis of a step of t time units (h = t * t / 2) at constant acceleration: the position uses
// the speed from before the step.
inline void MoveAlong(float& position, float& speed, float acceleration, float t, float h) {
    if (acceleration != 0) {
        position = position + (speed * t + acceleration * h);
        speed = speed + acceleration * t;
    } else {
        position = position + speed * t;
    }
}

}  // namespace bm::graphics
