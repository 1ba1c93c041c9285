/*
 * Keeps a list of short-lived effects that move by themselves, and draws them. add takes a record
 * from the pool, recycling an old particle first when the list is too long, and its caller then
 * fills in the data of the kind. cycle moves each particle, advances its kind and ends those that
 * are finished or have left the bounds; render draws the list and changes nothing. Recycling,
 * ending and flushing go through kill, so the list, the count, the pool and the owned Python
 * references stay in step.
 */
#include "graphics/script/particle_system.h"

#include <algorithm>
#include <cstring>

#include "platform/intrusive_list.h"
#include "graphics/script/ddraw_objects.h"
#include "graphics/motion.h"
#include "graphics/ddraw_page.h"
#include "graphics/font_text.h"
#include "graphics/frame_drawing.h"
#include "graphics/page_blit.h"

namespace bm::graphics {

namespace {

// Red, green and blue go to bits 24, 16 and 8, and the low byte stays 255. The sums are done in
// int, so a channel may fall as well as rise: from 200 to 100 at elapsed 30 of 60 gives 200 + -100
// * 30 / 60 = 150.
RgbaValue FadedColour(const Particle& p) {
    RgbaValue colour = 255;
    for (int c = 0; c < 3; ++c) {
        // A zero duration has no fade to show: the start colour stands.
        const int value = p.duration == 0 ? p.startRgb[c]
                                          : p.startRgb[c] + (p.endRgb[c] - p.startRgb[c]) * p.elapsed / p.duration;
        colour |= static_cast<RgbaValue>(value & 0xFF) << (24 - 8 * c);
    }
    return colour;
}

void FillCentred(VideoDevice& device, const Particle& p, std::int32_t x, std::int32_t y, RgbaValue colour) {
    // Halves round down, so an odd size reaches one pixel further right and down: width 5 at x 10
    // covers 8 to 13.
    const std::int32_t left = x - p.width / 2;
    const std::int32_t top = y - p.height / 2;
    FillRectClipped(device, {left, top, left + p.width, top + p.height}, colour, kScreenRect);
}

void RenderOne(VideoDevice& device, const Particle& p, std::int32_t x, std::int32_t y) {
    switch (p.kind) {
    case ParticleSeq:
    case ParticleAnim: {
        const DDrawAnimObject* anim = AnimOf(p.anim);
        DDrawPage* page = PageOf(p.page);
        // An empty anim has no entry to look up, so it draws nothing.
        if (anim && anim->count > 0 && page)
            DrawFrameClipped(*page, AnimEntry(*anim, p.framePosition), x, y, true, kScreenRect);
        break;
    }
    case ParticleImage:
        if (DDrawPage* page = PageOf(p.page)) DrawFrameClipped(*page, p.frame, x, y, true, kScreenRect);
        break;
    case ParticleRect:
        FillCentred(device, p, x, y, p.colour);
        break;
    case ParticleFadingRect:
        FillCentred(device, p, x, y, FadedColour(p));
        break;
    case ParticleText: {
        DDrawPage* page = PageOf(p.page);
        if (page && page->font())
            FontTextDraw(*page, *page->font(), x, y, std::string_view(p.text, kParticleTextBytes), true, kScreenRect);
        break;
    }
    }
}

}  // namespace

// Text of 20 bytes or more fills the array and leaves no zero byte, so readers must stop at
// kParticleTextBytes, as RenderOne does. Shorter text relies on the rest of the array being zero
// already.
void StoreParticleText(Particle& particle, std::string_view text) {
    const std::size_t length = std::min(text.size() + 1, kParticleTextBytes);
    for (std::size_t i = 0; i < length && i < text.size(); ++i) {
        particle.text[i] = text[i];
        if (text[i] == '\0') break;
    }
}

void ParticleSystem::reset(float left, float top, float right, float bottom, std::int32_t capacity) {
    flushAll();
    left_ = left;
    top_ = top;
    right_ = right;
    bottom_ = bottom;
    capacity_ = capacity;
}

Particle* ParticleSystem::add(const ParticleMotion& motion, ParticleKind kind) {
    // Tested before the new particle is counted, so with capacity 1000 the count settles at 1001.
    // Killing first also returns a record to the pool before one is taken. When the list holds
    // text alone, nothing is recycled and it grows.
    if (count_ > capacity_) {
        Particle* oldest = first_;
        while (oldest && oldest->kind == ParticleText) oldest = oldest->next;
        if (oldest) kill(oldest);
    }
    Particle* particle = pool_.take();
    if (!particle) return nullptr;
    ++count_;
    particle->x = motion.x;
    particle->y = motion.y;
    particle->sx = motion.sx;
    particle->sy = motion.sy;
    particle->ax = motion.ax;
    particle->ay = motion.ay;
    particle->air = motion.air;
    particle->kind = kind;
    // Linking at the back keeps the list oldest first, which the recycling scan above depends on.
    platform::LinkAfter(first_, last_, last_, particle);
    return particle;
}

// False when the particle's life is over.
bool ParticleSystem::advanceKind(Particle& p, std::uint32_t dt) const {
    switch (p.kind) {
    case ParticleSeq:
    case ParticleAnim: {
        // One call moves at most one frame on, and time left over is dropped: with frameTime 40
        // and dt 16 the countdown runs 40, 24, 8, and the next call changes the frame.
        if (p.countdown >= dt) {
            p.countdown = static_cast<std::uint8_t>(p.countdown - dt);
            return true;
        }
        const DDrawAnimObject* anim = AnimOf(p.anim);
        const std::uint32_t length = anim ? anim->count : 0;
        if (std::uint32_t{p.framePosition} + 1 < length) {
            ++p.framePosition;
            p.countdown = p.frameTime;
            return true;
        }
        // After its last frame a ParticleSeq ends, while a ParticleAnim starts over.
        if (p.kind == ParticleSeq) return false;
        p.framePosition = 0;
        return true;
    }
    case ParticleImage:
        // Compared before subtracting, because life is unsigned and would wrap below zero. Life 50
        // with dt 20 goes to 30, then 10, then ends.
        if (p.life <= dt) return false;
        p.life -= dt;
        return true;
    case ParticleFadingRect:
        // Elapsed grows only while more than dt remains, so it stays below duration and fits its
        // 16 bits. A zero duration ends on the first cycle.
        if (static_cast<std::uint32_t>(p.duration - p.elapsed) <= dt) return false;
        p.elapsed = static_cast<std::uint16_t>(p.elapsed + dt);
        return true;
    // These have no lifetime of their own; they last until they leave the bounds, are flushed or,
    // for rectangles, are recycled.
    case ParticleRect:
    case ParticleText:
        return true;
    }
    return true;
}

void ParticleSystem::cycle(std::uint32_t dt) {
    const float t = static_cast<float>(dt);
    const float h = t * t / 2;
    for (Particle* p = first_; p;) {
        // Read now, since kill gives the record back to the pool.
        Particle* next = p->next;
        MoveAlong(p->x, p->sx, p->ax, t, h);
        MoveAlong(p->y, p->sy, p->ay, t, h);
        // Being outside is not enough: the particle must also not be heading back. With left 0,
        // one at x -5 stays while sx is above 0, so effects can start off the edge and drift in.
        const bool out = (p->x < left_ && p->sx <= 0) || (p->y < top_ && p->sy <= 0) ||
                         (p->x > right_ && p->sx >= 0) || (p->y > bottom_ && p->sy >= 0);
        if (out || !advanceKind(*p, dt)) kill(p);
        p = next;
    }
}

void ParticleSystem::render(VideoDevice& device, std::int32_t dx, std::int32_t dy) const {
    for (const Particle* p = first_; p; p = p->next)
        RenderOne(device, *p, WrapAdd(TruncatedCoordinate(p->x), dx), WrapAdd(TruncatedCoordinate(p->y), dy));
}

// Wind changes the speed, not the position, and by the full amount on every call whatever time has
// passed: air 0.5 in wind 0.2 adds 0.1. The right and bottom edges of the area are exclusive.
void ParticleSystem::airMotion(const ClipRect& area, float windX, float windY) {
    for (Particle* p = first_; p; p = p->next) {
        if (p->air == 0) continue;
        const std::int32_t x = TruncatedCoordinate(p->x);
        const std::int32_t y = TruncatedCoordinate(p->y);
        if (area.left <= x && x < area.right && area.top <= y && y < area.bottom) {
            p->sx = p->sx + p->air * windX;
            p->sy = p->sy + p->air * windY;
        }
    }
}

void ParticleSystem::unlink(Particle* p) { platform::Unlink(first_, last_, p); }

// Unlinks first, so that releasing a page or anim that runs script code sees a consistent list.
void ParticleSystem::kill(Particle* p) {
    unlink(p);
    --count_;
    // Copied out first, because the record belongs to the pool after give.
    PyObject* page = p->page;
    PyObject* anim = p->anim;
    pool_.give(p);
    Py_XDECREF(page);
    Py_XDECREF(anim);
}

// Reads first_ afresh each round, so particles added by script code during a release are removed
// too.
void ParticleSystem::flushAll() {
    while (first_) kill(first_);
}

// Reports the owned references to Python's cycle collector; Py_VISIT skips nulls and returns early
// when the visitor gives non-zero.
int ParticleSystem::traverse(visitproc visit, void* arg) const {
    for (const Particle* p = first_; p; p = p->next) {
        Py_VISIT(p->page);
        Py_VISIT(p->anim);
    }
    return 0;
}

}  // namespace bm::graphics
