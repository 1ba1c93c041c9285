/*
 * Draws tiles and fills by queueing quads for a platform renderer. Opening picks a depth and a
 * texture format and sizes the buffers; then lockTile hands out a shared staging buffer,
 * unlockTile uploads it, and drawTile and the fills push quads that present flushes before showing
 * the frame. A slot's tag records the queue batch that last drew its texture, which tells lockTile
 * when a flush must come before new pixels.
 */
#include "graphics/accel_backend.h"

#include "graphics/display_modes.h"
#include "graphics/texture_format.h"

namespace bm::graphics {

namespace {

struct TextureSurface final : TileSurface {
    TextureSurface(platform::QuadRenderer& renderer, std::uint32_t texture) : renderer(renderer), texture(texture) {}
    // The renderer must still exist here, so tile surfaces have to be released before close()
    // destroys it.
    ~TextureSurface() override { renderer.releaseTexture(texture); }
    platform::QuadRenderer& renderer;
    std::uint32_t texture;
};

std::uint32_t TextureOf(const TileSlot& slot) { return static_cast<const TextureSurface&>(*slot.surface).texture; }

// Fills carry colours as 0x00RRGGBB.
std::uint32_t QuadColour(RgbaValue colour) { return colour >> 8; }

}  // namespace

bool AccelBackend::open(const BackendTarget& target) {
    if (!target.windows || !target.window) return false;
    depth_ = ChooseBackendDepth(*target.windows, target.fullScreen, target.depth);
    if (depth_ == 0) return false;
    renderer_ = target.windows->createQuadRenderer();
    if (!renderer_ || !renderer_->open(target.window->nativeHandle(), true, target.width, target.height)) return false;
    const std::vector<platform::TextureFormat> offered = renderer_->textureFormats();
    const auto chosen = ChooseTextureFormat(depth_, offered);
    if (!chosen) return false;
    textureFormat_ = *chosen;
    const PixelFormat format = TexturePixelFormat(textureFormat_);
    tables_ = PixelTables::Build(format);
    // Alpha counts too: a 4-bit alpha bands soft edges as much as a 4-bit colour bands shades.
    if (tables_.bits[ChannelAlpha] < 8) tables_.needsDither = true;
    additive_ = renderer_->canAddColours();
    width_ = target.width;
    height_ = target.height;
    staging_.assign(static_cast<std::size_t>(kTileSize * kTileSize * BytesPerPixel(format)), 0);
    // Frames are read back only for a sink, at four bytes per pixel whatever the depth.
    if (sink_) frame_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0);
    return true;
}

void AccelBackend::close() {
    renderer_.reset();
    // Drops queued quads that name textures of the renderer just destroyed.
    queue_ = QuadQueue();
    staging_.clear();
    frame_.clear();
    additive_ = false;
}

bool AccelBackend::createTileSurface(TileSlot& slot) {
    if (!renderer_) return false;
    const std::uint32_t texture = renderer_->createTexture(textureFormat_);
    if (texture == 0) return false;
    slot.surface = std::make_unique<TextureSurface>(*renderer_, texture);
    slot.tag = queue_.batch() - 1;  // never queued yet
    return true;
}

void AccelBackend::releaseTileSurface(TileSlot& slot) {
    if (!slot.surface) return;
    // Queued quads name textures by number, so the queue is told while the texture still exists.
    queue_.forgetTexture(*renderer_);
    slot.surface.reset();
}

void AccelBackend::present(std::int32_t, std::int32_t) {
    if (!renderer_) return;
    queue_.flush(*renderer_);
    queue_.restartRing();
    if (sink_) {
        // Read after the flush, so the capture contains the quads of this frame.
        renderer_->readFrame(frame_.data(), width_ * 4);
        sink_->frame(frame_.data(), width_ * 4, PixelFormatForDepth(32));
    }
    renderer_->present();
}

LockedTile AccelBackend::lockTile(TileSlot& slot) {
    if (!slot.surface) return {};
    // A quad of this batch still reads the texture's present contents.
    if (slot.tag == queue_.batch()) queue_.flush(*renderer_);
    // The buffer is shared and holds what was last written to it, not this tile's pixels. Lock one
    // tile at a time and write all of it, because unlockTile uploads the whole buffer.
    return {staging_.data(), kTileSize * tables_.bitsPerPixel / 8};
}

void AccelBackend::unlockTile(TileSlot& slot) {
    if (slot.surface) renderer_->uploadTexture(TextureOf(slot), staging_.data());
}

void AccelBackend::drawTile(TileSlot& slot, const ClipRect& destination, std::int32_t sourceX, std::int32_t sourceY,
                            const std::uint32_t* key) {
    if (!slot.surface) return;
    QuadRecord quad;
    quad.texture = TextureOf(slot);
    // Only the presence of a key matters here, not its value; transparency comes from the
    // texture's alpha.
    quad.mode = key ? QuadMode::TransparentTile : QuadMode::OpaqueTile;
    // Pixel centres lie on whole coordinates for the quads.
    quad.x0 = static_cast<float>(destination.left) - 0.5f;
    // A span from 10 to 42 becomes 9.5 to 41.5 and covers the centres 10 to 41, which is 32
    // pixels.
    quad.y0 = static_cast<float>(destination.top) - 0.5f;
    quad.x1 = static_cast<float>(destination.right) - 0.5f;
    quad.y1 = static_cast<float>(destination.bottom) - 0.5f;
    quad.u = static_cast<float>(sourceX);
    quad.v = static_cast<float>(sourceY);
    queue_.push(quad);
    // Read after the push, so the tag names the batch as it stands once the quad is queued.
    slot.tag = queue_.batch();
}

void AccelBackend::pushRect(const ClipRect& rect, const std::array<std::uint32_t, 4>& colours, QuadMode mode) {
    if (!renderer_ || rect.empty()) return;
    QuadRecord quad;
    quad.colours = colours;
    quad.mode = mode;
    quad.x0 = static_cast<float>(rect.left) - 0.5f;
    quad.y0 = static_cast<float>(rect.top) - 0.5f;
    quad.x1 = static_cast<float>(rect.right) - 0.5f;
    quad.y1 = static_cast<float>(rect.bottom) - 0.5f;
    queue_.push(quad);
}

void AccelBackend::fillRect(const ClipRect& rect, RgbaValue colour) {
    const std::uint32_t fill = QuadColour(colour);
    pushRect(rect, {fill, fill, fill, fill}, QuadMode::SolidFill);
}

void AccelBackend::fillShadedAdded(const ClipRect& rect, const std::array<RgbaValue, 4>& corners) {
    // Does nothing where the renderer cannot add colours; canAddColours() tells the caller
    // beforehand.
    if (!additive_) return;
    pushRect(rect, {QuadColour(corners[0]), QuadColour(corners[1]), QuadColour(corners[2]), QuadColour(corners[3])},
             QuadMode::AdditiveShaded);
}

}  // namespace bm::graphics
