/*
 * Draws one object in two layers: first its page, as an animation frame or a plain rectangle, then
 * the overlay frame on top. Both layers share one position, computed once from the base point and
 * the object's coordinates, and nothing in the object is changed.
 */
#include <cmath>

#include "gamelib/obj_base.h"
#include "graphics/script/ddraw_objects.h"
#include "graphics/ddraw_page.h"
#include "graphics/frame_drawing.h"
#include "graphics/page_blit.h"

namespace bm::gamelib {

namespace {

using graphics::ClipRect;

// The animation's current frame: the index truncated and wrapped into the anim.
void DrawAnimated(ObjBaseObject* obj, graphics::DDrawPage& page, std::int32_t x, std::int32_t y, const ClipRect& clip) {
    // The count check also guards the modulo below against division by zero.
    const graphics::DDrawAnimObject* anim = graphics::AnimOf(obj->AInds);
    if (!anim || anim->count == 0) return;
    // Reducing by 2**32 first keeps the integer conversion in range, and NaN or infinity selects
    // frame 0. With 4 frames, 5.7 gives frame 1, and -1.5 becomes -1, then 4294967295, then frame
    // 3.
    const double index = std::trunc(static_cast<double>(obj->fAInd));
    const auto wrapped = static_cast<std::uint32_t>(
        std::isfinite(index) ? static_cast<std::int64_t>(std::fmod(index, 4294967296.0)) : 0);
    graphics::DrawFrameClipped(page, anim->frames[wrapped % anim->count], x, y, true, clip);
}

}  // namespace

// Objects whose pages or animation are missing or of another type draw nothing of them.
void ObjDraw(ObjBaseObject* obj, std::int32_t px, std::int32_t py, const ClipRect& clip) {
    const std::int32_t x = graphics::TruncatedCoordinate(static_cast<float>(px) + obj->fX);
    const std::int32_t y = graphics::TruncatedCoordinate(static_cast<float>(py) + obj->fY);
    if (graphics::DDrawPage* page = graphics::PageOf(obj->APage)) {
        // Any non-null AInds rules out the rectangle, even when it turns out not to be a usable
        // animation.
        if (obj->AInds)
            DrawAnimated(obj, *page, x, y, clip);
        else
            graphics::PageBlitClipped(*page,
                                      {graphics::WrapAdd(x, obj->lOLeft), graphics::WrapAdd(y, obj->lOTop),
                                       graphics::WrapAdd(x, obj->lORight), graphics::WrapAdd(y, obj->lOBottom)},
                                      static_cast<std::int32_t>(obj->ulInX), static_cast<std::int32_t>(obj->ulInY),
                                      true, clip);
    }
    if (graphics::DDrawPage* overlay = graphics::PageOf(obj->OPage))
        graphics::DrawFrameClipped(*overlay, obj->ulOInd, x, y, true, clip);
}

}  // namespace bm::gamelib
