#pragma once
#include <cstdint>
#include <vector>

namespace bm::platform {

// One corner of a screen quad as the vertex ring holds it: pixel position (z 0, 1/w 1), colour
// 0x00RRGGBB and texture coordinates in 0..1.
struct QuadVertex {
    float x = 0, y = 0;
    std::uint32_t colour = 0;
    float u = 0, v = 0;
};

// How a quad is drawn. The numbers are the draw modes' own, which the quad record's mode byte has
// always held; 2 and 4 were never modes.
enum class QuadMode : std::uint8_t {
    TransparentTile = 0,  // texture, texels of alpha 0 left out, the rest blended by their alpha
    SolidFill = 1,        // the vertex colour, replacing
    OpaqueTile = 3,       // texture, replacing
    AdditiveShaded = 5,   // vertex colours interpolated across the quad and added
};

// Quads in the vertex ring; indices, vertices and draws all count in quads.
inline constexpr std::uint32_t kQuadRingSize = 1024;

// The drawing calls the quad queue makes. A quad k of the ring is drawn as the triangles
// (4k, 4k+1, 4k+2) and (4k+2, 4k+3, 4k).
class QuadDrawCalls {
public:
    virtual ~QuadDrawCalls() = default;
    // Room for the vertices of ring quads first .. first + count - 1. discard: nothing drawn
    // earlier from the ring is needed any more (a fresh buffer may be taken); otherwise the
    // caller promises not to touch quads still being drawn, so no wait is needed. Null on failure.
    virtual QuadVertex* mapQuads(std::uint32_t first, std::uint32_t count, bool discard) = 0;
    virtual void unmapQuads() = 0;
    // 0 binds no texture.
    virtual void bindTexture(std::uint32_t texture) = 0;
    virtual void setMode(QuadMode mode) = 0;
    virtual void drawQuads(std::uint32_t first, std::uint32_t count) = 0;
};

// Texture layouts as 16- or 32-bit little-endian pixel values:
enum class TextureFormat {
    Rgba8888,  // a 0xFF000000, r 0x00FF0000, g 0x0000FF00, b 0x000000FF
    Rgba4444,  // r 0xF000, g 0x0F00, b 0x00F0, a 0x000F
    Rgb5a1,    // r 0xF800, g 0x07C0, b 0x003E, a 0x0001
};

inline constexpr int kTextureSide = 128;

// Accelerated drawing into an offscreen width x height target that is shown in the game's window
// scaled with the aspect kept.
class QuadRenderer : public QuadDrawCalls {
public:
    // nativeWindow is GameWindow::nativeHandle(). False when the window offers no accelerated
    // drawing of the needed level.
    virtual bool open(void* nativeWindow, bool vsync, int width, int height) = 0;
    // The texture layouts offered, in the order they are offered.
    virtual std::vector<TextureFormat> textureFormats() = 0;
    // Whether colours can be added to the target (additive blending).
    virtual bool canAddColours() = 0;
    // A kTextureSide square texture; 0 when refused.
    virtual std::uint32_t createTexture(TextureFormat format) = 0;
    virtual void releaseTexture(std::uint32_t texture) = 0;
    // Replaces the whole texture by rows of kTextureSide pixels of its format, packed.
    virtual void uploadTexture(std::uint32_t texture, const std::uint8_t* pixels) = 0;
    // The target as drawn so far, as 32-bit XRGB8888 rows, top row first.
    virtual void readFrame(std::uint8_t* pixels, int pitch) = 0;
    // Shows the target in the window at the window's present size.
    virtual void present() = 0;
};

}  // namespace bm::platform
