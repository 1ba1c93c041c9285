/*
 * Collects quads and draws them later in fewer draw calls. push only stores; flush regroups the
 * queue with reorder, cuts it into pieces that fit the rest of the vertex ring and hands each to
 * drawChunk, which writes the vertices and passes runs of like quads to drawRun. The ring
 * position, bound texture and mode outlive a flush, so the next batch carries on from them.
 */
#include "graphics/quad_queue.h"

#include <algorithm>

namespace bm::graphics {

namespace {

constexpr float kTexelToCoordinate = 1.0f / platform::kTextureSide;

// Strict: rectangles that only touch along an edge share no pixel.
bool Overlap(const QuadRecord& a, const QuadRecord& b) {
    return a.x1 > b.x0 && a.x0 < b.x1 && a.y1 > b.y0 && a.y0 < b.y1;
}

// Fills ignore the texture, so it cannot split a run of them.
bool SameRun(const QuadRecord& a, const QuadRecord& b) {
    return a.mode == b.mode && (!UsesTexture(a.mode) || a.texture == b.texture);
}

void WriteVertices(const QuadRecord& quad, platform::QuadVertex* to) {
    const float u0 = quad.u * kTexelToCoordinate;
    const float v0 = quad.v * kTexelToCoordinate;
    // The source is as large as the destination, one texel per pixel; the half-pixel shift cancels
    // out in x1 - x0.
    const float u1 = (quad.u + quad.x1 - quad.x0) * kTexelToCoordinate;
    const float v1 = (quad.v + quad.y1 - quad.y0) * kTexelToCoordinate;
    to[0] = {quad.x0, quad.y0, quad.colours[0], u0, v0};
    to[1] = {quad.x1, quad.y0, quad.colours[1], u1, v0};
    to[2] = {quad.x1, quad.y1, quad.colours[2], u1, v1};
    to[3] = {quad.x0, quad.y1, quad.colours[3], u0, v1};
}

}  // namespace

void QuadQueue::push(const QuadRecord& quad) {
    // Grows by half, like the tile cache: a busy frame copies the queue rarely.
    if (quads_.size() == quads_.capacity()) quads_.reserve(std::max(quads_.size() + 1, quads_.capacity() * 3 / 2));
    quads_.push_back(quad);
}

void QuadQueue::reorder() {
    for (std::size_t i = 1; i < quads_.size(); ++i) {
        const std::uint32_t texture = quads_[i].texture;
        // Already behind one of its texture: moving it further back gains no draw.
        if (quads_[i - 1].texture == texture) continue;
        // Walks back until a quad of the same texture stands just ahead or an overlapped one bars
        // the way. Textures 1, 2, 1 become 1, 1, 2 if the last two quads do not overlap; the
        // rotation keeps the passed quads in their order.
        for (std::size_t passed = i - 1; passed > 0; --passed) {
            if (Overlap(quads_[passed], quads_[i])) break;
            if (quads_[passed - 1].texture == texture) {
                std::rotate(quads_.begin() + static_cast<std::ptrdiff_t>(passed),
                            quads_.begin() + static_cast<std::ptrdiff_t>(i),
                            quads_.begin() + static_cast<std::ptrdiff_t>(i + 1));
                break;
            }
        }
    }
}

void QuadQueue::flush(platform::QuadDrawCalls& calls) {
    reorder();
    std::size_t drawn = 0;
    while (drawn < quads_.size()) {
        // A chunk never crosses the ring's end: in a ring of 8 at position 6, five quads go out as
        // 2, then 3 from position 0. ring_ stays below the ring size, so count is at least 1.
        const auto count =
            static_cast<std::uint32_t>(std::min<std::size_t>(platform::kQuadRingSize - ring_, quads_.size() - drawn));
        if (!drawChunk(calls, drawn, count)) break;  // the buffer is gone: this batch is lost
        drawn += count;
        ring_ = (ring_ + count) % platform::kQuadRingSize;
    }
    quads_.clear();
    ++batch_;
}

bool QuadQueue::drawChunk(platform::QuadDrawCalls& calls, std::size_t from, std::uint32_t count) {
    platform::QuadVertex* vertices = calls.mapQuads(ring_, count, ring_ == 0);
    if (!vertices) return false;
    for (std::uint32_t k = 0; k < count; ++k) WriteVertices(quads_[from + k], vertices + 4 * k);
    calls.unmapQuads();
    std::size_t runStart = from;
    const std::size_t end = from + count;
    // Goes one step past the last quad so that the final run is drawn too; k < end is tested first
    // because quads_[end] may not exist.
    for (std::size_t k = from + 1; k <= end; ++k) {
        if (k < end && SameRun(quads_[runStart], quads_[k])) continue;
        drawRun(calls, quads_[runStart], ring_ + static_cast<std::uint32_t>(runStart - from),
                static_cast<std::uint32_t>(k - runStart));
        runStart = k;
    }
    return true;
}

void QuadQueue::drawRun(platform::QuadDrawCalls& calls, const QuadRecord& first, std::uint32_t ringFirst,
                        std::uint32_t count) {
    // Fills leave the binding alone, so a tile drawn after them may need no new bind.
    if (UsesTexture(first.mode) && first.texture != boundTexture_) {
        calls.bindTexture(first.texture);
        boundTexture_ = first.texture;
    }
    if (mode_ != first.mode) {
        calls.setMode(first.mode);
        mode_ = first.mode;
    }
    calls.drawQuads(ringFirst, count);
}

void QuadQueue::forgetTexture(platform::QuadDrawCalls& calls) {
    if (boundTexture_ == 0) return;
    calls.bindTexture(0);
    boundTexture_ = 0;
}

}  // namespace bm::graphics
