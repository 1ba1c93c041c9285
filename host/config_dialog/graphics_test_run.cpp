/*
 * Opens a test window and the host's video device on it, then redraws one page until time runs out
 * or the user ends it. The window, device and page are set up in that order, and each failure ends
 * the test with false. Ending it early with a key still counts as success.
 */
#include "host/config_dialog/graphics_test_run.h"

#include "graphics/ddraw_page.h"
#include "graphics/page_blit.h"

namespace bm::config_dialog {

namespace {

constexpr graphics::ClipRect kScreen{0, 0, 800, 600};

// Drains the window's messages; false once a key went down or the window was asked to close.
bool TestGoesOn(platform::GameWindow& window) {
    // Other kinds of message are discarded; an ending message leaves the rest of the queue unread.
    while (std::optional<platform::WindowMessage> message = window.nextMessage()) {
        if (message->kind == platform::MessageKind::KeyDown || message->kind == platform::MessageKind::Close)
            return false;
    }
    return true;
}

void ShowPage(host::AppHost& host, platform::GameWindow& window, graphics::DDrawPage& page) {
    std::uint32_t last = host.platform.clockMs();
    std::int64_t remaining = kGraphicsTestMs;
    while (TestGoesOn(window)) {
        const std::uint32_t now = host.platform.clockMs();
        // Unsigned subtraction stays right when the millisecond clock wraps: from 0xFFFFFFF0 to
        // 0x10 is 32 ms. The signed 64-bit remainder can drop below zero without wrapping.
        remaining -= static_cast<std::uint32_t>(now - last);
        last = now;
        if (remaining <= 0) return;
        // Comes before each frame's drawing, so surfaces lost during the test can be restored
        // first.
        host.video.restoreLost();
        const graphics::ClipRect whole{0, 0, static_cast<std::int32_t>(page.width()), static_cast<std::int32_t>(page.height())};
        graphics::PageBlitClipped(page, whole, 0, 0, false, kScreen);
        host.video.endFrame(0, 0);
    }
}

bool OpenTestDevice(host::AppHost& host, platform::GameWindow& window, int depth, bool allow3D) {
    graphics::VideoOpenRequest request;
    request.windows = &host.platform.windowSystem();
    request.window = &window;
    request.depth = depth;
    request.fullScreen = true;
    request.budget = kGraphicsTestSlotBudget;
    request.allow3D = allow3D;
    request.noDither = false;
    return host.video.open(request);
}

}  // namespace

bool RunGraphicsTest(host::AppHost& host, int depth, bool allow3D) {
    std::unique_ptr<platform::GameWindow> window = host.platform.windowSystem().createTestWindow();
    if (!window) return false;
    if (!OpenTestDevice(host, *window, depth, allow3D)) return false;
    bool shown = false;
    if (std::unique_ptr<graphics::DDrawPage> page = graphics::DDrawPage::Make(host.storage, kGraphicsTestPage, host.video)) {
        ShowPage(host, *window, *page);
        shown = true;
    }
    // The page has already been destroyed at the end of the if block, and the window lives until
    // return, so the device closes between the two.
    host.video.close();
    return shown;
}

}  // namespace bm::config_dialog
