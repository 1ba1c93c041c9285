// The software present's cost: an 800 x 600 back buffer widened to 32-bit XRGB and fitted into a
// window or display of another size (sharp scaling, black bars), against a plain memcpy of the
// same output bytes, which is what presenting a frame already of the display's size and format
// costs. Targets: the same size (widening only), 1024 x 768 (1.28 times), 1920 x 1080 (1.8
// times, bars left and right) and 1600 x 1200 (twice).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/frame_widening.h"

namespace {

using bm::platform::FrameFormat;
using bm::platform::FrameWidener;

constexpr int kWidth = 800;
constexpr int kHeight = 600;

int BytesPerPixel(FrameFormat format) {
    switch (format) {
        case FrameFormat::Rgb565: return 2;
        case FrameFormat::Rgb888: return 3;
        case FrameFormat::Xrgb8888: break;
    }
    return 4;
}

// A frame of varied pixels, so no byte pattern makes the work easier than a game's frame.
std::vector<std::uint8_t> Frame(FrameFormat format) {
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(kWidth) * kHeight * BytesPerPixel(format));
    std::uint32_t state = 12345;
    for (auto& byte : frame) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    return frame;
}

void Fit(benchmark::State& state, FrameFormat format) {
    const int targetWidth = static_cast<int>(state.range(0));
    const int targetHeight = static_cast<int>(state.range(1));
    const std::vector<std::uint8_t> frame = Frame(format);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(targetWidth) * targetHeight * 4);
    FrameWidener widener;
    for (auto _ : state) {
        widener.fit(frame.data(), kWidth * BytesPerPixel(format), format, kWidth, kHeight, out.data(), targetWidth * 4,
                    targetWidth, targetHeight);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(out.size()));
}

void CopyOutputBytes(benchmark::State& state) {
    const std::size_t bytes = static_cast<std::size_t>(state.range(0)) * static_cast<std::size_t>(state.range(1)) * 4;
    std::vector<std::uint8_t> from(bytes, 1);
    std::vector<std::uint8_t> out(bytes);
    for (auto _ : state) {
        std::memcpy(out.data(), from.data(), bytes);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}

void Targets(benchmark::internal::Benchmark* bench) {
    bench->Args({800, 600})->Args({1024, 768})->Args({1920, 1080})->Args({1600, 1200})->Unit(benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK(CopyOutputBytes)->Apply(Targets);
BENCHMARK_CAPTURE(Fit, Rgb565, FrameFormat::Rgb565)->Apply(Targets);
BENCHMARK_CAPTURE(Fit, Rgb888, FrameFormat::Rgb888)->Apply(Targets);
BENCHMARK_CAPTURE(Fit, Xrgb8888, FrameFormat::Xrgb8888)->Apply(Targets);
