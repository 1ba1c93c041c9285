#pragma once
#include <Python.h>

#include "host/frame_loop.h"
#include "host/window_host.h"

namespace bm::host {

// The six callbacks of one Run call, borrowed from its arguments. A callback the script did not
// give is skipped; one it gave is called, and whatever it raises is printed and cleared.
class ScriptCallbacks final : public InputCallbacks, public FrameScripts {
public:
    ScriptCallbacks(PyObject* cycle, PyObject* render, PyObject* mouseButton, PyObject* key, PyObject* joystick,
                    PyObject* mouseMove)
        : cycle_(cycle), render_(render), mouseButton_(mouseButton), key_(key), joystick_(joystick),
          mouseMove_(mouseMove) {}

    void cycle(std::int32_t elapsed) override;
    void render() override;
    void mouseMove(std::int32_t x, std::int32_t y) override;
    void mouseButton(std::int32_t x, std::int32_t y, int button, bool pressed) override;
    void key(std::uint8_t virtualKey, bool down) override;
    void joystickInput(int input, bool on) override;

private:
    PyObject* cycle_;
    PyObject* render_;
    PyObject* mouseButton_;
    PyObject* key_;
    PyObject* joystick_;
    PyObject* mouseMove_;
};

}  // namespace bm::host
