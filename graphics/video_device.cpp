/*
 * Opens one of two rendering backends and forwards drawing to it while keeping the tile cache in
 * step. A frame runs from restoreLost through the draws to endFrame, which presents before it ages
 * the cache. Each forwarding call checks backend_ first, so with no device open it does nothing or
 * returns 0, false or an empty lock. Tiles are named by slot numbers that start at 1, and 0 means
 * no slot was to be had.
 */
#include "graphics/video_device.h"

#include "graphics/accel_backend.h"
#include "graphics/blit_backend.h"

namespace bm::graphics {

namespace {

std::unique_ptr<RenderBackend> MakeBackend(std::int32_t index, FrameSink* sink) {
    if (index == kBackendAccel) return std::make_unique<AccelBackend>(sink);
    if (index == kBackendBlit) return std::make_unique<BlitBackend>(sink);
    return nullptr;
}

}  // namespace

bool VideoDevice::open(const VideoOpenRequest& request) {
    // The old backend has to release its own surfaces before another one takes over the same
    // cache.
    close();
    flags_ = request.noDither ? kVideoNoDither : 0;
    cache_.reset(request.budget);
    for (std::int32_t index = kBackendAccel; index < kBackendNone; ++index) {
        if (index == kBackendAccel && !request.allow3D) continue;
        if (openBackend(index, request)) return true;
    }
    return false;
}

bool VideoDevice::openBackend(std::int32_t index, const VideoOpenRequest& request) {
    backend_ = MakeBackend(index, sink_);
    if (!backend_) return false;
    const BackendTarget target{request.windows, request.window, request.width, request.height, request.depth,
                               request.fullScreen};
    // A failed open still gets its close, and the reset to null keeps the forwarding calls quiet
    // until the next candidate is tried.
    if (!backend_->open(target)) {
        backend_->close();
        backend_.reset();
        return false;
    }
    backendIndex_ = index;
    if (request.fullScreen) flags_ |= kVideoFullScreen;
    if (backend_->canAddColours()) flags_ |= kVideoAdditive;
    width_ = request.width;
    height_ = request.height;
    // The depth and the tables come from the backend, as it may not run at the requested depth.
    depth_ = backend_->depth();
    tables_ = backend_->pixelTables();
    return true;
}

void VideoDevice::close() {
    if (!backend_) return;
    // The surfaces go first, while the backend that releases them is still open.
    cache_.releaseAll(*backend_);
    backend_->close();
    backend_.reset();
    backendIndex_ = kBackendNone;
    // The full-screen and no-dither bits stay readable until the next open sets the flags afresh.
    flags_ &= ~kVideoAdditive;
}

void VideoDevice::restoreLost() {
    if (backend_) backend_->restoreAll(cache_);
}

void VideoDevice::endFrame(std::int32_t clientX, std::int32_t clientY) {
    if (!backend_) return;
    backend_->present(clientX, clientY);
    cache_.age();
}

std::uint32_t VideoDevice::acquireSlot() { return backend_ ? cache_.acquire(*backend_) : 0; }

void VideoDevice::drawTile(std::uint32_t slotNumber, const ClipRect& destination, std::int32_t sourceX,
                           std::int32_t sourceY, const std::uint32_t* key) {
    if (!backend_) return;
    cache_.markDrawn(slotNumber);
    backend_->drawTile(cache_.slot(slotNumber), destination, sourceX, sourceY, key);
}

void VideoDevice::fillRect(const ClipRect& rect, RgbaValue colour) {
    if (backend_) backend_->fillRect(rect, colour);
}

void VideoDevice::fillShadedAdded(const ClipRect& rect, const std::array<RgbaValue, 4>& corners) {
    if (backend_) backend_->fillShadedAdded(rect, corners);
}

bool VideoDevice::checkTile(std::uint32_t slotNumber) {
    return backend_ && backend_->checkTile(cache_.slot(slotNumber));
}

LockedTile VideoDevice::lockTile(std::uint32_t slotNumber) {
    return backend_ ? backend_->lockTile(cache_.slot(slotNumber)) : LockedTile{};
}

void VideoDevice::unlockTile(std::uint32_t slotNumber) {
    if (backend_) backend_->unlockTile(cache_.slot(slotNumber));
}

}  // namespace bm::graphics
