// Host cost of the accelerated backend per quad, whatever the graphics card: queueing, the
// reordering walk and vertex writing, against a sink that only keeps the vertices and counts
// draw calls. The scene is the sprite benchmark's: an 800 x 600 background of 35 opaque tiles,
// then N 64 x 64 keyed sprites from one tile.
#include <benchmark/benchmark.h>

#include <vector>

#include "graphics/accel_backend.h"
#include "graphics/quad_queue.h"
#include "graphics/video_device.h"
#include "platform/fake/fake_window_system.h"

namespace {

using namespace bm;

// Stands in for the graphics card: mapped quads land in ordinary memory and draw calls are merely
// counted, which leaves the host's own work as the measured cost.
class NullRenderer final : public platform::QuadRenderer {
public:
    bool open(void*, bool, int, int) override { return true; }
    std::vector<platform::TextureFormat> textureFormats() override { return {platform::TextureFormat::Rgba8888}; }
    bool canAddColours() override { return true; }
    // Handles count up from 1, so no texture gets the handle 0.
    std::uint32_t createTexture(platform::TextureFormat) override { return ++textures_; }
    void releaseTexture(std::uint32_t) override {}
    void uploadTexture(std::uint32_t, const std::uint8_t*) override {}
    // A quad has four vertices, so quad 10 starts at vertex 40. The quad count and the flag are
    // ignored: the same memory is handed out each time.
    platform::QuadVertex* mapQuads(std::uint32_t first, std::uint32_t, bool) override { return ring_.data() + 4 * first; }
    // Makes the vertices count as used, or the compiler could drop the writes that are being
    // measured.
    void unmapQuads() override { benchmark::DoNotOptimize(ring_.data()); }
    void bindTexture(std::uint32_t) override {}
    void setMode(platform::QuadMode) override {}
    void drawQuads(std::uint32_t, std::uint32_t) override { ++draws; }
    void readFrame(std::uint8_t*, int) override {}
    void present() override {}

    std::uint64_t draws = 0;

private:
    std::vector<platform::QuadVertex> ring_ = std::vector<platform::QuadVertex>(4 * platform::kQuadRingSize);
    std::uint32_t textures_ = 0;
};

// Both corners move by half a pixel, so the size is kept: x = 128 with size 128 spans 127.5 to
// 255.5.
graphics::QuadRecord Quad(std::uint32_t texture, float x, float y, float size, platform::QuadMode mode) {
    graphics::QuadRecord quad;
    quad.texture = texture;
    quad.mode = mode;
    quad.x0 = x - 0.5f;
    quad.y0 = y - 0.5f;
    quad.x1 = x + size - 0.5f;
    quad.y1 = y + size - 0.5f;
    return quad;
}

void QueueOnly(benchmark::State& state) {
    const auto sprites = static_cast<int>(state.range(0));
    NullRenderer sink;
    graphics::QuadQueue queue;
    std::uint64_t frames = 0;
    for (auto _ : state) {
        std::uint32_t texture = 1;
        // Five rows (0 to 512) of seven columns (0 to 768) make the 35 tiles. Each has its own
        // texture, 1 to 35, while all sprites share texture 100.
        for (int y = 0; y < 600; y += 128)
            for (int x = 0; x < 800; x += 128)
                queue.push(Quad(texture++, static_cast<float>(x), static_cast<float>(y), 128, platform::QuadMode::OpaqueTile));
        // The remainders scatter the sprites but keep them on the screen: x is at most 735, so the
        // right edge is at most 799, and y at most 535, so the bottom is at most 599. Sprite 8
        // lands at x = 776 % 736 = 40.
        for (int i = 0; i < sprites; ++i)
            queue.push(Quad(100, static_cast<float>((i * 97) % 736), static_cast<float>((i * 53) % 536), 64,
                            platform::QuadMode::TransparentTile));
        // Flushing is part of the timed work, so the result covers queueing, walking and vertex
        // writing together.
        queue.flush(sink);
        queue.restartRing();
        ++frames;
    }
    // The 35 background tiles count as quads too: 1,000 sprites give 1,035 quads a frame.
    const double quads = static_cast<double>(sprites + 35);
    // Seconds per quad (shown with an "n" for nanoseconds).
    state.counters["per_quad"] = benchmark::Counter(quads * static_cast<double>(frames),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["draws_per_frame"] = static_cast<double>(sink.draws) / static_cast<double>(frames);
}
BENCHMARK(QueueOnly)->Arg(1000)->Arg(5000);

// The same scene through the video device: slot marking, the backend's quad building and the queue.
void ThroughTheDevice(benchmark::State& state) {
    const auto sprites = static_cast<int>(state.range(0));
    platform::FakeWindowSystem windows;
    NullRenderer* renderer = nullptr;
    // The device asks for its renderer through this factory, which keeps a plain pointer to it for
    // reading the draw count. The pointer does not own the renderer.
    windows.quadRenderers = [&renderer] {
        auto made = std::make_unique<NullRenderer>();
        renderer = made.get();
        return made;
    };
    auto window = windows.createWindow(false);
    graphics::VideoDevice device;
    graphics::VideoOpenRequest request;
    request.windows = &windows;
    request.window = window.get();
    request.allow3D = true;
    // Another backend would leave this sink out of the measurement, and `renderer` might still be
    // null where it is used below.
    if (!device.open(request) || device.backendIndex() != graphics::kBackendAccel) {
        state.SkipWithError("no accelerated backend");
        return;
    }
    // 36 distinct slots: each drawn once in the set-up frame, so the next one is a new surface.
    std::vector<std::uint32_t> slots;
    // Slots 0 to 34 are the background tiles and slot 35 is the tile that all sprites share.
    for (int k = 0; k < 36; ++k) {
        slots.push_back(device.acquireSlot());
        device.drawTile(slots.back(), {0, 0, 1, 1}, 0, 0, nullptr);
    }
    device.endFrame(0, 0);
    // Drops the draws of the set-up frame, so that draws_per_frame covers timed frames alone.
    renderer->draws = 0;
    const std::uint32_t key = 0;
    std::uint64_t frames = 0;
    for (auto _ : state) {
        // The edge tiles are cut to the screen here: the last column covers x 768 to 800 and the
        // last row y 512 to 600. QueueOnly pushes them at full size.
        for (int y = 0, k = 0; y < 600; y += 128)
            for (int x = 0; x < 800; x += 128, ++k)
                device.drawTile(slots[static_cast<std::size_t>(k)], {x, y, std::min(x + 128, 800), std::min(y + 128, 600)},
                                0, 0, nullptr);
        for (int i = 0; i < sprites; ++i) {
            const int x = (i * 97) % 736;
            const int y = (i * 53) % 536;
            // The pointer to a colour key is what sets the sprites apart from the background,
            // which passes null.
            device.drawTile(slots[35], {x, y, x + 64, y + 64}, 0, 0, &key);
        }
        device.endFrame(0, 0);
        ++frames;
    }
    state.counters["per_quad"] = benchmark::Counter(static_cast<double>(frames) * (sprites + 35),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["draws_per_frame"] = static_cast<double>(renderer->draws) / static_cast<double>(frames);
}
BENCHMARK(ThroughTheDevice)->Arg(1000)->Arg(5000);

}  // namespace
