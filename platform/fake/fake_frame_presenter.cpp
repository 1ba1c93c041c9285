/*
 * Records what a caller asks of the presenter instead of showing anything. The copy made of each
 * presented frame is sized from the format and dimensions stored by open, so open has to come
 * first. Outcomes of open and restore are steered by flags in the same shared record.
 */
#include "platform/fake/fake_frame_presenter.h"

#include <algorithm>

namespace bm::platform {

namespace {

int BytesPerPixel(FrameFormat format) {
    switch (format) {
        case FrameFormat::Rgb565: return 2;
        case FrameFormat::Rgb888: return 3;
        case FrameFormat::Xrgb8888: return 4;
    }
    return 4;
}

}  // namespace

bool FakeFramePresenter::open(void* nativeWindow, bool fullScreen, bool vsync, FrameFormat format, int width,
                              int height) {
    ++record_.opens;
    record_.window = nativeWindow;
    record_.fullScreen = fullScreen;
    record_.vsync = vsync;
    record_.format = format;
    record_.width = width;
    record_.height = height;
    // The arguments are recorded even when the call is told to fail.
    return !record_.failOpen;
}

void FakeFramePresenter::present(const std::uint8_t* pixels, int pitch) {
    ++record_.presents;
    const auto rowBytes = static_cast<std::size_t>(record_.width * BytesPerPixel(record_.format));
    record_.lastFrame.resize(rowBytes * static_cast<std::size_t>(record_.height));
    // The source advances by pitch and the copy by rowBytes, which drops padding: an Rgb888 frame
    // 10 wide keeps 30 bytes of a 32-byte row.
    for (int y = 0; y < record_.height; ++y)
        std::copy_n(pixels + static_cast<std::ptrdiff_t>(y) * pitch, rowBytes,
                    record_.lastFrame.begin() + static_cast<std::ptrdiff_t>(rowBytes) * y);
}

bool FakeFramePresenter::restore() {
    ++record_.restores;
    if (record_.failRestore) return false;
    record_.lost = false;
    return true;
}

}  // namespace bm::platform
