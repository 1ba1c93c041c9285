#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/quad_renderer.h"

namespace bm::graphics {

using platform::QuadMode;

// A queued draw: destination rectangle already shifted by half a pixel, source position inside
// the tile in pixels, corner colours 0x00RRGGBB clockwise from the top left.
struct QuadRecord {
    std::uint32_t texture = 0;  // 0 for fills
    std::array<std::uint32_t, 4> colours{};
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float u = 0, v = 0;
    QuadMode mode = QuadMode::SolidFill;
};

// Deferred quads, drawn in batches through a ring of kQuadRingSize quads. Before drawing, quads are
// moved next to an earlier quad of the same texture where nothing they overlap lies between, so
// that runs of one texture and mode become single draws while painter's order holds.
class QuadQueue {
public:
    void push(const QuadRecord& quad);
    // Draws every queued quad and starts the next batch.
    void flush(platform::QuadDrawCalls& calls);
    // Once a frame, after its last flush: the next write starts the ring afresh.
    void restartRing() { ring_ = 0; }
    // A texture is going away: bind none, so that no draw can reach it.
    void forgetTexture(platform::QuadDrawCalls& calls);

    std::uint32_t batch() const { return batch_; }
    std::uint32_t ringPosition() const { return ring_; }
    std::size_t size() const { return quads_.size(); }

private:
    void reorder();
    // Writes quads [from, from + count) at the ring position and draws them.
    bool drawChunk(platform::QuadDrawCalls& calls, std::size_t from, std::uint32_t count);
    void drawRun(platform::QuadDrawCalls& calls, const QuadRecord& first, std::uint32_t ringFirst,
                 std::uint32_t count);

    std::vector<QuadRecord> quads_;
    std::uint32_t ring_ = 0;
    std::uint32_t batch_ = 0;
    std::uint32_t boundTexture_ = 0;
    std::optional<QuadMode> mode_;
};

// Whether a mode draws from a texture.
inline bool UsesTexture(QuadMode mode) { return mode == QuadMode::TransparentTile || mode == QuadMode::OpaqueTile; }

}  // namespace bm::graphics
