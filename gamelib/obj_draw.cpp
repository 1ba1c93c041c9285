#include <cmath>

#include "gamelib/obj_base.h"
#include "graphics/ddraw_objects.h"
#include "graphics/ddraw_page.h"
#include "graphics/page_blit.h"

namespace bm::gamelib {

namespace {

using graphics::ClipRect;

// Truncation towards zero, as within a frame; positions past any screen saturate.
std::int32_t Truncated(float value) {
    if (!(value > -1.0e9f)) return -1000000000;
    if (value > 1.0e9f) return 1000000000;
    return static_cast<std::int32_t>(value);
}

void BlitClipped(graphics::DDrawPage& page, ClipRect destination, std::int32_t sourceX, std::int32_t sourceY,
                 const ClipRect& clip) {
    if (graphics::ClipDestination(destination, sourceX, sourceY, clip))
        graphics::PageBlit(page, destination, sourceX, sourceY, true);
}

// The frame of the page's sequence, if the page has one and the number is in it.
const graphics::SeqFrame* FrameOf(const graphics::DDrawPage& page, std::uint32_t number) {
    const graphics::Sequence* sequence = page.sequence();
    return sequence ? sequence->frame(number) : nullptr;
}

void DrawFrame(graphics::DDrawPage& page, std::uint32_t number, std::int32_t x, std::int32_t y, const ClipRect& clip) {
    if (const graphics::SeqFrame* frame = FrameOf(page, number)) {
        const graphics::FramePlacement placed = graphics::SeqFramePlace(*frame, x, y);
        BlitClipped(page, placed.destination, placed.sourceX, placed.sourceY, clip);
    }
}

// The animation's current frame: the index truncated and wrapped into the anim.
void DrawAnimated(ObjBaseObject* obj, graphics::DDrawPage& page, std::int32_t x, std::int32_t y, const ClipRect& clip) {
    const graphics::DDrawAnimObject* anim = graphics::AnimOf(obj->AInds);
    if (!anim || anim->count == 0) return;
    const double index = std::trunc(static_cast<double>(obj->fAInd));
    const auto wrapped = static_cast<std::uint32_t>(
        std::isfinite(index) ? static_cast<std::int64_t>(std::fmod(index, 4294967296.0)) : 0);
    DrawFrame(page, anim->frames[wrapped % anim->count], x, y, clip);
}

}  // namespace

// Objects whose pages or animation are missing or of another type draw nothing of them.
void ObjDraw(ObjBaseObject* obj, std::int32_t px, std::int32_t py, const ClipRect& clip) {
    const std::int32_t x = Truncated(static_cast<float>(px) + obj->fX);
    const std::int32_t y = Truncated(static_cast<float>(py) + obj->fY);
    if (graphics::DDrawPage* page = graphics::PageOf(obj->APage)) {
        if (obj->AInds)
            DrawAnimated(obj, *page, x, y, clip);
        else
            BlitClipped(*page,
                        {graphics::WrapAdd(x, obj->lOLeft), graphics::WrapAdd(y, obj->lOTop),
                         graphics::WrapAdd(x, obj->lORight), graphics::WrapAdd(y, obj->lOBottom)},
                        static_cast<std::int32_t>(obj->ulInX), static_cast<std::int32_t>(obj->ulInY), clip);
    }
    if (graphics::DDrawPage* overlay = graphics::PageOf(obj->OPage)) DrawFrame(*overlay, obj->ulOInd, x, y, clip);
}

}  // namespace bm::gamelib
