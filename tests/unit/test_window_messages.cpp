/*
 * Posts messages to a fake window, drains them with DrainMessages and compares the callbacks and
 * the host state that result. WindowHost is the shared state: message handling and joystick
 * polling write it, and the callbacks read it or end the run through it. Each recorded event
 * carries the mouse position held at that moment, so the expected strings also fix the order of
 * state change and callback. Joystick tests skip the queue and poll the device directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/window_messages.h"
#include "platform/fake/fake_window_system.h"

namespace bm::host {
namespace {

using platform::MessageKind;
using platform::WindowMessage;

// Records every callback with the mouse position the input state held at that moment.
class RecordingCallbacks : public InputCallbacks {
public:
    // The host is kept by reference, so each event shows its live state and not a copy from
    // construction.
    explicit RecordingCallbacks(WindowHost& host) : host_(host) {}
    void mouseMove(std::int32_t x, std::int32_t y) override {
        log("move " + std::to_string(x) + "," + std::to_string(y));
    }
    void mouseButton(std::int32_t x, std::int32_t y, int button, bool pressed) override {
        log("button " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(button) + " " +
            std::to_string(pressed));
    }
    void key(std::uint8_t virtualKey, bool down) override {
        log("key " + std::to_string(virtualKey) + " " + std::to_string(down) + " bit=" +
            std::to_string(host_.input.keys.test(virtualKey)));
        // Ends the run from inside a callback, after the event is logged and while DrainMessages
        // is still working.
        if (breakOnKey) host_.set(RunFlagRunning, false);
    }
    void joystickInput(int input, bool on) override { log("joy " + std::to_string(input) + " " + std::to_string(on)); }

    std::vector<std::string> events;
    bool breakOnKey = false;

private:
    void log(std::string event) {
        // The numbers before the @ are the callback's arguments, those after it the stored state.
        // The two differ while a move is being reported.
        events.push_back(event + " @" + std::to_string(host_.input.mouseX) + "," + std::to_string(host_.input.mouseY));
    }
    WindowHost& host_;
};

// wasDown marks a key-down as an auto-repeat.
WindowMessage Key(MessageKind kind, std::uint8_t key, bool wasDown = false) {
    WindowMessage m{kind};
    m.key = key;
    m.wasDown = wasDown;
    return m;
}
WindowMessage Mouse(MessageKind kind, std::int32_t x, std::int32_t y, int button = 0) {
    WindowMessage m{kind};
    m.x = x;
    m.y = y;
    m.button = button;
    return m;
}

class WindowProcedure : public ::testing::Test {
protected:
    // This is done in the constructor, not in SetUp, so that the constructor of JoystickPoll
    // already finds the host ready. The members are declared with host before callbacks, which
    // takes a reference to it.
    WindowProcedure() : callbacks(host) {
        host.window = windows.createWindow(false);
        host.flags = RunFlagRunning | RunFlagActive;
        host.callbacks = &callbacks;
    }
    void drain() {
        // The clock reads now when it is called, so a test can move time on between drains. The
        // null pointer means there is no instance claim to ask.
        DrainMessages(host, [this] { return now; }, nullptr);
    }
    void post(const WindowMessage& m) { windows.post(m); }

    platform::FakeWindowSystem windows;
    WindowHost host;
    RecordingCallbacks callbacks;
    std::uint32_t now = 5000;
};

TEST_F(WindowProcedure, AutoRepeatChangesTheBitOnceButCallsBackEveryTime) {
    post(Key(MessageKind::KeyDown, 37));
    post(Key(MessageKind::KeyDown, 37, true));
    post(Key(MessageKind::KeyDown, 37, true));
    post(Key(MessageKind::KeyUp, 37));
    drain();
    // The bit is set before the key-down callback but cleared after the key-up callback, which is
    // why the last event still shows bit=1.
    EXPECT_EQ(callbacks.events, (std::vector<std::string>{"key 37 1 bit=1 @0,0", "key 37 1 bit=1 @0,0",
                                                          "key 37 1 bit=1 @0,0", "key 37 0 bit=1 @0,0"}));
    EXPECT_FALSE(host.input.keys.test(37));
}

TEST_F(WindowProcedure, RepeatAfterFocusLossDoesNotSetTheBit) {
    post(Key(MessageKind::KeyDown, 65));
    // Gaining focus clears the keys. The repeat that follows still calls back, but as it is marked
    // wasDown it does not set the bit again.
    post({MessageKind::SetFocus});
    post(Key(MessageKind::KeyDown, 65, true));
    drain();
    EXPECT_FALSE(host.input.keys.test(65));
    EXPECT_EQ(callbacks.events.size(), 2u);
}

TEST_F(WindowProcedure, MouseMoveCallbackSeesThePreviousPosition) {
    post(Mouse(MessageKind::MouseMove, 10, 20));
    post(Mouse(MessageKind::MouseMove, 10, 20));  // no change: no callback
    post(Mouse(MessageKind::MouseMove, 30, 40));
    drain();
    // The callback gets the new position while the state keeps the old one, so it can work out the
    // distance: 30 - 10 = 20 across and 40 - 20 = 20 down.
    EXPECT_EQ(callbacks.events, (std::vector<std::string>{"move 10,20 @0,0", "move 30,40 @10,20"}));
    EXPECT_EQ(host.input.mouseX, 30);
    EXPECT_EQ(host.input.mouseY, 40);
}

TEST_F(WindowProcedure, CaptureReportsCoordinatesOutsideTheClientArea) {
    post(Mouse(MessageKind::MouseMove, 790, 590));
    // The button messages carry 0,0, yet the callbacks report 790,590: the position comes from the
    // last move and not from the button message.
    post(Mouse(MessageKind::ButtonDown, 0, 0, 0));
    drain();
    EXPECT_TRUE(windows.window.captured);
    post(Mouse(MessageKind::ButtonDown, 0, 0, 1));
    // 850 and -12 lie outside the 800 x 600 client area and are passed on unclamped, as the
    // capture keeps moves coming during a drag.
    post(Mouse(MessageKind::MouseMove, 850, -12));
    post(Mouse(MessageKind::ButtonUp, 0, 0, 0));
    drain();
    EXPECT_TRUE(windows.window.captured);  // the right button is still down
    post(Mouse(MessageKind::ButtonUp, 0, 0, 1));
    drain();
    EXPECT_FALSE(windows.window.captured);
    EXPECT_EQ(callbacks.events,
              (std::vector<std::string>{"move 790,590 @0,0", "button 790,590 0 1 @790,590", "button 790,590 1 1 @790,590",
                                        "move 850,-12 @790,590", "button 850,-12 0 0 @850,-12",
                                        "button 850,-12 1 0 @850,-12"}));
    EXPECT_EQ(host.input.buttons, 0);
}

TEST_F(WindowProcedure, LosingFocusClearsJoystickInputsSilently) {
    // 0x15 is binary 10101, so inputs 0, 2 and 4 are on. They go off without a joystickInput call.
    host.joystick.inputs = 0x15;
    post({MessageKind::KillFocus});
    drain();
    EXPECT_EQ(host.joystick.inputs, 0);
    EXPECT_FALSE(host.has(RunFlagActive));
    EXPECT_TRUE(callbacks.events.empty());
}

TEST_F(WindowProcedure, GainingFocusClearsKeysAndButtonsAndRestartsTheFrameClock) {
    std::vector<bool> pauses;
    host.focusPause = [&](bool paused) { pauses.push_back(paused); };
    post(Key(MessageKind::KeyDown, 32));
    post(Mouse(MessageKind::ButtonDown, 0, 0, 2));
    post({MessageKind::KillFocus});
    drain();
    // The cursor moves while the window has no focus. No move message tells of it, so the position
    // must be read from the window when focus returns.
    windows.window.cursorX = 123;
    windows.window.cursorY = 456;
    now = 9000;
    post({MessageKind::SetFocus});
    drain();
    EXPECT_TRUE(host.has(RunFlagActive));
    EXPECT_FALSE(host.input.keys.any());
    EXPECT_EQ(host.input.buttons, 0);
    // The frame clock restarts at the time of the focus message, so the 4000 that passed since
    // 5000 do not count as one long frame.
    EXPECT_EQ(host.frameClock, 9000u);
    EXPECT_EQ(host.input.mouseX, 123);
    EXPECT_EQ(host.input.mouseY, 456);
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
}

TEST_F(WindowProcedure, CloseEndsTheRunAndKeepsTheWindow) {
    post({MessageKind::Close});
    post(Key(MessageKind::KeyDown, 40));
    drain();
    EXPECT_FALSE(host.has(RunFlagRunning));
    EXPECT_TRUE(windows.window.exists);
    EXPECT_TRUE(callbacks.events.empty());  // the key after the close was dropped
    EXPECT_TRUE(windows.window.queue.empty());
}

TEST_F(WindowProcedure, CloseQueuedBeforeRunStartsIsDropped) {
    // With this flag set the close is ignored, the run goes on and the key behind it is still
    // delivered.
    host.set(RunFlagDiscardClose, true);
    post({MessageKind::Close});
    post(Key(MessageKind::KeyDown, 40));
    drain();
    EXPECT_TRUE(host.has(RunFlagRunning));
    EXPECT_EQ(callbacks.events.size(), 1u);
}

// A stop asked for before the run began is not a close left over from the last run.
TEST_F(WindowProcedure, StopEndsTheRunEvenWhereACloseIsDropped) {
    // Unlike a close, a stop is not held back by this flag, and it sets host.stopped as well.
    host.set(RunFlagDiscardClose, true);
    post({MessageKind::Stop});
    post(Key(MessageKind::KeyDown, 40));
    drain();
    EXPECT_FALSE(host.has(RunFlagRunning));
    EXPECT_TRUE(host.stopped);
    EXPECT_TRUE(callbacks.events.empty());
}

// Once the run has ended, the drain still takes one message off the queue and discards it. Here
// that is the key-up of 13, so its bit stays set, while the key-down of 14 stays queued.
TEST_F(WindowProcedure, BreakInsideACallbackDropsTheNextMessage) {
    callbacks.breakOnKey = true;
    post(Key(MessageKind::KeyDown, 13));
    post(Key(MessageKind::KeyUp, 13));
    post(Key(MessageKind::KeyDown, 14));
    drain();
    EXPECT_EQ(callbacks.events.size(), 1u);
    EXPECT_EQ(windows.window.queue.size(), 1u);  // the third message waits for the next drain
    EXPECT_TRUE(host.input.keys.test(13));       // its key-up was the dropped message
}

TEST_F(WindowProcedure, MoveAndSizeKeepOriginAndMinimizedFlag) {
    // The origin can be negative, as when a window hangs off the left edge of the desktop.
    post(Mouse(MessageKind::Move, -5, 300));
    WindowMessage minimized{MessageKind::Size};
    minimized.minimized = true;
    post(minimized);
    drain();
    EXPECT_EQ(host.originX, -5);
    EXPECT_EQ(host.originY, 300);
    EXPECT_TRUE(host.has(RunFlagMinimized));
    // A size message without the minimized mark clears the flag again.
    post({MessageKind::Size});
    drain();
    EXPECT_FALSE(host.has(RunFlagMinimized));
}

class JoystickPoll : public WindowProcedure {
protected:
    JoystickPoll() {
        windows.joysticks.resize(1);
        SetUpJoystick(host, windows.openJoystick(0), 0);
    }
    // Sets the device state and polls at once. The third axis stays at its centre, so x, y and the
    // buttons alone cause events.
    void stick(std::uint32_t x, std::uint32_t y, std::uint32_t buttons = 0) {
        windows.joysticks[0].position = platform::JoystickPosition{x, y, 32767, buttons};
        PollJoystick(host);
    }
};

TEST_F(JoystickPoll, CentreAndScaleComeFromTheCapabilities) {
    ASSERT_TRUE(host.joystick.present);
    // The range is 0 to 65535, so the centre is 65535 / 2 rounded down. The scale maps the
    // distance from it to about -1 to 1.
    EXPECT_EQ(host.joystick.centre[0], 32767u);
    EXPECT_FLOAT_EQ(host.joystick.scale[0], 2.0f / 65535.0f);
    EXPECT_EQ(host.joystick.axis[0], 0.0f);
}

TEST_F(JoystickPoll, InputsChangeInInputNumberOrder) {
    stick(0, 32767);
    stick(65535, 32767);
    stick(65535, 0, 0b1001);
    // The last poll changes three inputs and reports them by number: 1 for y at its low end, then
    // 4 and 7 for button bits 0 and 3. Input 2 is still on, so bits 1, 2, 4 and 7 make 0b10010110.
    EXPECT_EQ(callbacks.events, (std::vector<std::string>{"joy 0 1 @0,0", "joy 0 0 @0,0", "joy 2 1 @0,0",
                                                          "joy 1 1 @0,0", "joy 4 1 @0,0", "joy 7 1 @0,0"}));
    EXPECT_EQ(host.joystick.inputs, 0b10010110);
}

TEST_F(JoystickPoll, ThresholdsAreStrict) {
    // Just inside 0.75 of the half range from the centre is still off; just beyond it, on.
    stick(32767 + 24575, 32767);
    EXPECT_LT(host.joystick.axis[0], 0.75f);
    EXPECT_TRUE(callbacks.events.empty());
    // 24575 * 2 / 65535 is about 0.74998 and 24577 * 2 / 65535 about 0.75004, so two steps of the
    // stick cross the threshold.
    stick(32767 + 24577, 32767);
    EXPECT_EQ(callbacks.events, (std::vector<std::string>{"joy 2 1 @0,0"}));
}

TEST_F(JoystickPoll, FailingPollChangesNothing) {
    stick(0, 32767);
    // An empty position makes the read fail. Input 0 must stay on without an off event, or a brief
    // failure would look like a released stick.
    windows.joysticks[0].position.reset();
    PollJoystick(host);
    EXPECT_EQ(host.joystick.inputs, 0b1);
    EXPECT_EQ(callbacks.events.size(), 1u);
}

TEST(JoystickSetUp, MissingDeviceIsNotPresent) {
    WindowHost host;
    SetUpJoystick(host, nullptr, 3);
    EXPECT_FALSE(host.joystick.present);
    // Polling without a device must simply return; this host has no callbacks set either.
    PollJoystick(host);
}

}  // namespace
}  // namespace bm::host
