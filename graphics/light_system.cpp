/*
 * Moves, ages and blinks rectangular lights once per cycle call and gathers their colours on a
 * grid of points 8 pixels apart, which render then turns into shaded cells. The lights sit in a
 * linked list whose records come from a pool and go back to it when a light ends. The lit and
 * dirty bits are rebuilt by cycle, so render shows the state of the latest cycle, and a light just
 * added shows after the next one.
 */
#include "graphics/light_system.h"

#include <algorithm>
#include <cmath>

#include "platform/intrusive_list.h"
#include "graphics/motion.h"

namespace bm::graphics {

namespace {

LightRgb RgbOf(RgbaValue colour) {
    return {static_cast<std::uint8_t>(colour >> 24), static_cast<std::uint8_t>(colour >> 16),
            static_cast<std::uint8_t>(colour >> 8)};
}

// Integer blend from start to end: 200 to 100 with 30 of 100 elapsed gives 200 + (-100 * 30) / 100
// = 170. It needs a nonzero duration, which advance checks before calling.
LightRgb Interpolated(const LightRecord& light) {
    LightRgb colour;
    for (int c = 0; c < 3; ++c)
        colour[c] = static_cast<std::uint8_t>(light.start[c] + (light.end[c] - light.start[c]) * light.elapsed /
                                                                   static_cast<int>(light.duration));
    return colour;
}

}  // namespace

LightRecord* LightSystem::add(const LightParameters& parameters, std::uint8_t kind) {
    LightRecord* light = pool_.take();
    if (!light) return nullptr;
    light->x = parameters.x;
    light->y = parameters.y;
    light->vx = parameters.vx;
    light->vy = parameters.vy;
    light->ax = parameters.ax;
    light->ay = parameters.ay;
    // Halving drops the odd pixel: a width of 9 gives a half width of 4, so the light spans 8
    // pixels.
    light->halfWidth = static_cast<float>((parameters.width >> 1) & 127);
    light->halfHeight = static_cast<float>((parameters.height >> 1) & 127);
    light->kind = kind;
    light->duration = parameters.duration;
    light->start = RgbOf(parameters.start);
    light->end = RgbOf(parameters.end);
    platform::LinkAfter(head_, tail_, static_cast<LightRecord*>(nullptr), light);
    return light;
}

bool LightSystem::addFading(const LightParameters& parameters) { return add(parameters, 0) != nullptr; }

bool LightSystem::addBlinking(const LightParameters& parameters, std::uint16_t offTime, std::uint16_t onTime) {
    LightRecord* light = add(parameters, 1);
    if (!light) return false;
    light->blinkOff = offTime;
    light->blinkOn = onTime;
    light->phaseLeft = offTime;  // the first on phase lasts as long as an off phase
    light->on = true;
    return true;
}

bool LightSystem::advance(LightRecord& light, std::int32_t dt, LightRgb& colour) const {
    const float t = static_cast<float>(dt);
    const float h = t * t * 0.5f;
    MoveAlong(light.x, light.vx, light.ax, t, h);
    MoveAlong(light.y, light.vy, light.ay, t, h);
    // Past an edge, a light is dropped unless its speed, already updated by this step, carries it
    // back towards the screen.
    if ((light.x + light.halfWidth < 0 && light.vx <= 0) || (light.y + light.halfHeight < 0 && light.vy <= 0) ||
        (light.x - light.halfWidth > 800 && light.vx >= 0) || (light.y - light.halfHeight > 600 && light.vy >= 0))
        return false;
    // A zero duration would divide by zero below; such a light has already run its course.
    if (light.duration == 0 || std::int64_t{dt} >= std::int64_t{light.duration} - light.elapsed) return false;
    // The sum is below the duration here, so it fits 16 bits.
    light.elapsed = static_cast<std::uint16_t>(light.elapsed + dt);
    colour = Interpolated(light);
    if (light.kind == 1) {
        if (std::int64_t{light.phaseLeft} >= dt) {
            light.phaseLeft = static_cast<std::uint16_t>(light.phaseLeft - dt);
        } else {
            // At most one flip happens per call and the overshoot is not carried over: with 10
            // left and a step of 30, the next phase still gets its full length.
            light.on = !light.on;
            light.phaseLeft = light.on ? light.blinkOn : light.blinkOff;
        }
        if (!light.on) colour = {0, 0, 0};
    }
    return true;
}

void LightSystem::paint(const LightRecord& light, const LightRgb& colour) {
    const std::int32_t left = std::max(TruncatedCoordinate(light.x - light.halfWidth), 0);
    const std::int32_t top = std::max(TruncatedCoordinate(light.y - light.halfHeight), 0);
    const std::int32_t right = std::min(TruncatedCoordinate(light.x + light.halfWidth), 800);
    const std::int32_t bottom = std::min(TruncatedCoordinate(light.y + light.halfHeight), 600);
    if (left >= right || top >= bottom) return;
    for (int j = top / 8; j <= (bottom + 7) / 8; ++j) {
        for (int i = left / 8; i <= (right + 7) / 8; ++i) {
            const int n = j * kColumns + i;
            // The grid is not cleared between cycles, so a point's colour counts only if its lit
            // bit is set. The first light overwrites the old value; later ones keep the larger
            // channel, so (200, 0, 50) and (100, 80, 60) give (200, 80, 60) in either order.
            if (test(lit_, n)) {
                for (int c = 0; c < 3; ++c) grid_[n][c] = std::max(grid_[n][c], colour[c]);
            } else {
                set(lit_, n);
                grid_[n] = colour;
            }
        }
    }
    // Point i is a corner of cells i - 1 and i, so the range reaches one cell further out, held to
    // the screen's cells.
    for (int v = std::max(top / 8 - 1, 0); v <= std::min((bottom + 7) / 8 + 1, kCellRows - 1); ++v)
        for (int u = std::max(left / 8 - 1, 0); u <= std::min((right + 7) / 8 + 1, kCellColumns - 1); ++u)
            set(dirty_, v * kCellColumns + u);
}

void LightSystem::cycle(std::int32_t dt) {
    lit_.fill(0);
    dirty_.fill(0);
    for (LightRecord* light = head_; light;) {
        // Read before remove, which hands the record back to the pool.
        LightRecord* next = light->next;
        LightRgb colour{};
        if (!advance(*light, dt, colour))
            remove(light);
        else if (colour != LightRgb{0, 0, 0})
            paint(*light, colour);
        light = next;
    }
}

void LightSystem::render(const LightFill& fill) const {
    // After flushAll the bits of the last cycle are still set; this check keeps them from being
    // drawn.
    if (!head_) return;
    const auto corner = [this](int i, int j) -> RgbaValue {
        // Unlit corners are zero, so a cell at a light's border shades off to nothing.
        if (!lit(i, j)) return 0;
        const LightRgb c = point(i, j);
        return RgbaValue{c[0]} << 24 | RgbaValue{c[1]} << 16 | RgbaValue{c[2]} << 8 | 255u;
    };
    for (int v = 0; v < kCellRows; ++v)
        for (int u = 0; u < kCellColumns; ++u)
            if (dirty(u, v))
                fill({8 * u, 8 * v, 8 * u + 8, 8 * v + 8},
                     {corner(u, v), corner(u + 1, v), corner(u + 1, v + 1), corner(u, v + 1)});
}

void LightSystem::remove(LightRecord* light) {
    platform::Unlink(head_, tail_, light);
    pool_.give(light);
}

void LightSystem::flushAll() {
    while (head_) remove(head_);
}

}  // namespace bm::graphics
