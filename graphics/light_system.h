#pragma once
#include <array>
#include <cstdint>
#include <functional>

#include "graphics/clip_rect.h"
#include "core/record_pool.h"

namespace bm::graphics {

struct LightRecord {
    LightRecord* next = nullptr;
    LightRecord* prev = nullptr;
    float x = 0, y = 0, vx = 0, vy = 0, ax = 0, ay = 0;
    float halfWidth = 0, halfHeight = 0;
    std::uint8_t kind = 0;  // 0 fading, 1 blinking and fading
    std::uint16_t elapsed = 0;
    std::uint16_t duration = 0;
    std::array<std::uint8_t, 3> start{};
    std::array<std::uint8_t, 3> end{};
    std::uint16_t blinkOff = 0;
    std::uint16_t blinkOn = 0;
    std::uint16_t phaseLeft = 0;
    bool on = false;
};

// What scripts give for a new light; sizes are bytes whose half (7 bits) is kept.
struct LightParameters {
    std::uint16_t duration = 0;
    RgbaValue start = 0;
    RgbaValue end = 0;
    std::uint8_t width = 0;
    std::uint8_t height = 0;
    float x = 0, y = 0, vx = 0, vy = 0, ax = 0, ay = 0;
};

using LightRgb = std::array<std::uint8_t, 3>;
// A shaded additive fill of an 8 x 8 cell with its corner colours (0xRRGGBBAA) clockwise from
// the top left.
using LightFill = std::function<void(const ClipRect& cell, const std::array<RgbaValue, 4>& corners)>;

// Moving, fading, blinking rectangular lights gathered on a grid of points 8 pixels apart.
class LightSystem {
public:
    static constexpr int kColumns = 101;  // points across, at x = 0, 8, ..., 800
    static constexpr int kRows = 76;      // points down, at y = 0, 8, ..., 600
    static constexpr int kCellColumns = 100;
    static constexpr int kCellRows = 75;

    LightSystem() = default;
    LightSystem(const LightSystem&) = delete;
    LightSystem& operator=(const LightSystem&) = delete;
    ~LightSystem() { flushAll(); }

    bool addFading(const LightParameters& parameters);
    bool addBlinking(const LightParameters& parameters, std::uint16_t offTime, std::uint16_t onTime);
    void cycle(std::int32_t dt);
    void render(const LightFill& fill) const;
    void flushAll();

    bool lit(int i, int j) const { return test(lit_, j * kColumns + i); }
    bool dirty(int u, int v) const { return test(dirty_, v * kCellColumns + u); }
    LightRgb point(int i, int j) const { return grid_[j * kColumns + i]; }
    bool empty() const { return !head_; }

private:
    static bool test(const std::array<std::uint32_t, 240>& bits, int n) { return (bits[n / 32] >> (n % 32)) & 1u; }
    static void set(std::array<std::uint32_t, 240>& bits, int n) { bits[n / 32] |= 1u << (n % 32); }

    LightRecord* add(const LightParameters& parameters, std::uint8_t kind);
    // False when the light is done and must go.
    bool advance(LightRecord& light, std::int32_t dt, LightRgb& colour) const;
    void paint(const LightRecord& light, const LightRgb& colour);
    void remove(LightRecord* light);

    std::array<LightRgb, kColumns * kRows> grid_{};
    std::array<std::uint32_t, 240> lit_{};
    std::array<std::uint32_t, 240> dirty_{};  // 235 words used
    LightRecord* head_ = nullptr;
    LightRecord* tail_ = nullptr;
    core::RecordPool<LightRecord> pool_;
};

}  // namespace bm::graphics
