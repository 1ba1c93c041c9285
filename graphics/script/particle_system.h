#pragma once
#include <Python.h>

#include <cstdint>
#include <string_view>

#include "graphics/clip_rect.h"
#include "core/record_pool.h"

namespace bm::graphics {

class VideoDevice;

enum ParticleKind : std::uint8_t {
    ParticleSeq = 0,
    ParticleAnim = 1,
    ParticleImage = 2,
    ParticleRect = 3,
    ParticleFadingRect = 4,
    ParticleText = 5,
};

inline constexpr std::size_t kParticleTextBytes = 20;

struct Particle {
    Particle* next = nullptr;
    Particle* prev = nullptr;
    float x = 0, y = 0, sx = 0, sy = 0, ax = 0, ay = 0;
    float air = 0;
    // Kind data, all zero until filled in.
    PyObject* page = nullptr;  // owned: kinds 0, 1, 2, 5
    PyObject* anim = nullptr;  // owned: kinds 0, 1
    std::uint8_t framePosition = 0;
    std::uint8_t countdown = 0;
    std::uint8_t frameTime = 0;
    std::uint32_t frame = 0;
    std::uint32_t life = 0;
    RgbaValue colour = 0;
    std::uint8_t width = 0;
    std::uint8_t height = 0;
    std::uint16_t elapsed = 0;
    std::uint16_t duration = 0;
    std::uint8_t startRgb[3] = {};
    std::uint8_t endRgb[3] = {};
    char text[kParticleTextBytes] = {};
    ParticleKind kind = ParticleSeq;
};

// The motion every Add method takes after the position.
struct ParticleMotion {
    float x = 0, y = 0, sx = 0, sy = 0, ax = 0, ay = 0, air = 0;
};

// Many small self-moving, self-ending effects in one list, oldest first; records come from a
// pool. Pages and anims held by particles are owned references.
class ParticleSystem {
public:
    ParticleSystem() = default;
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;
    ~ParticleSystem() { flushAll(); }

    void reset(float left, float top, float right, float bottom, std::int32_t capacity);
    // A new particle at the back with its motion and kind set, after recycling the oldest
    // non-text one when the system is over capacity; null when memory runs out.
    Particle* add(const ParticleMotion& motion, ParticleKind kind);
    void cycle(std::uint32_t dt);
    void render(VideoDevice& device, std::int32_t dx, std::int32_t dy) const;
    void airMotion(const ClipRect& area, float windX, float windY);
    void flushAll();

    int traverse(visitproc visit, void* arg) const;
    std::int32_t count() const { return count_; }
    const Particle* first() const { return first_; }

private:
    void unlink(Particle* particle);
    void kill(Particle* particle);
    bool advanceKind(Particle& particle, std::uint32_t dt) const;

    Particle* first_ = nullptr;
    Particle* last_ = nullptr;
    core::RecordPool<Particle> pool_;
    std::int32_t capacity_ = 1000;
    std::int32_t count_ = 0;
    float left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
};

// Stores up to 20 bytes of a text particle, stopping after a zero byte.
void StoreParticleText(Particle& particle, std::string_view text);

}  // namespace bm::graphics
