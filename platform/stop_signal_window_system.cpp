/*
 * Wraps a window system so that the process-wide stop note reaches the game as a window message.
 * The outer wrapper puts a stop-aware window round each one that createWindow makes and forwards
 * its other calls, so test windows come back unwrapped. Inside a wrapped window, nextMessage and
 * waitMessage share a one-message slot and a flag for the delivered stop; the remaining calls go
 * straight to the inner window.
 */
#include "platform/stop_signal_window_system.h"

#include <chrono>
#include <optional>
#include <thread>
#include <utility>

#include "platform/stop_signals.h"

namespace bm::platform {

namespace {

// How often a wait for a message looks at the window's queue; a stop ends it at once.
constexpr std::chrono::milliseconds kQueueLookInterval{20};

class StopSignalWindow : public GameWindow {
public:
    explicit StopSignalWindow(std::unique_ptr<GameWindow> inner) : inner_(std::move(inner)) {}

    std::optional<WindowMessage> nextMessage() override {
        // Tested before the held message, so a stop overtakes it; that message stays in the slot
        // for the following call. The flag belongs to this window, while the note is shared by the
        // process.
        if (StopRequested() && !stopHandedOut_) {
            stopHandedOut_ = true;
            return WindowMessage{MessageKind::Stop};
        }
        // The exchange empties the slot as well: an optional that is only moved from still counts
        // as filled, and would be handed out again.
        if (waiting_) return std::exchange(waiting_, std::nullopt);
        return inner_->nextMessage();
    }

    // The window's own wait cannot be woken by a signal, so its queue is looked at in turns with
    // the stop note.
    void waitMessage() override {
        // With a message held or a stop still to deliver, this returns without touching the queue,
        // so a held message is never overwritten.
        while (!waiting_ && !(StopRequested() && !stopHandedOut_)) {
            // Looking at the queue removes the message, so it is kept for the caller's next
            // nextMessage.
            waiting_ = inner_->nextMessage();
            if (waiting_) break;
            // Once the stop is handed out, the note no longer ends a wait.
            if (stopHandedOut_) {
                // The note stays set, so SleepUnlessStopped would return at once here and the loop
                // would spin.
                std::this_thread::sleep_for(kQueueLookInterval);
            } else {
                SleepUnlessStopped(std::chrono::steady_clock::now() + kQueueLookInterval);
            }
        }
    }

    void cursorPosition(std::int32_t& x, std::int32_t& y) override { inner_->cursorPosition(x, y); }
    void setCursorPosition(std::int32_t x, std::int32_t y) override { inner_->setCursorPosition(x, y); }
    void setCapture(bool captured) override { inner_->setCapture(captured); }
    bool mousePresent() override { return inner_->mousePresent(); }
    bool capsLockOn() override { return inner_->capsLockOn(); }
    std::optional<std::uint8_t> layoutCharacter(std::uint8_t virtualKey, bool shift, bool altGr) override {
        return inner_->layoutCharacter(virtualKey, shift, altGr);
    }
    void restoreAndRaise() override { inner_->restoreAndRaise(); }
    void minimize() override { inner_->minimize(); }
    void setFullScreen(bool fullScreen) override { inner_->setFullScreen(fullScreen); }
    void* nativeHandle() override { return inner_->nativeHandle(); }

private:
    std::unique_ptr<GameWindow> inner_;
    std::optional<WindowMessage> waiting_;  // taken from the queue by a wait
    bool stopHandedOut_ = false;
};

class StopSignalWindowSystem : public WindowSystem {
public:
    explicit StopSignalWindowSystem(std::unique_ptr<WindowSystem> inner) : inner_(std::move(inner)) {}

    std::unique_ptr<GameWindow> createWindow(bool fullScreen) override {
        std::unique_ptr<GameWindow> window = inner_->createWindow(fullScreen);
        // Null has to stay null: a wrapper round it would pass for a working window.
        if (!window) return nullptr;
        return std::make_unique<StopSignalWindow>(std::move(window));
    }

    void setGameLook(const std::string& title, IconImage icon) override { inner_->setGameLook(title, std::move(icon)); }
    std::optional<DisplayMode> desktopMode() override { return inner_->desktopMode(); }
    unsigned joystickCount() override { return inner_->joystickCount(); }
    std::unique_ptr<Joystick> openJoystick(unsigned device) override { return inner_->openJoystick(device); }
    std::optional<std::string> joystickName(unsigned device) override { return inner_->joystickName(device); }
    std::string keyName(std::uint8_t virtualKey) override { return inner_->keyName(virtualKey); }
    std::unique_ptr<GameWindow> createTestWindow() override { return inner_->createTestWindow(); }
    std::unique_ptr<FramePresenter> createFramePresenter() override { return inner_->createFramePresenter(); }
    std::unique_ptr<QuadRenderer> createQuadRenderer() override { return inner_->createQuadRenderer(); }

private:
    std::unique_ptr<WindowSystem> inner_;
};

}  // namespace

std::unique_ptr<WindowSystem> MakeStopSignalWindowSystem(std::unique_ptr<WindowSystem> inner) {
    return std::make_unique<StopSignalWindowSystem>(std::move(inner));
}

}  // namespace bm::platform
