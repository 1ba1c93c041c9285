#pragma once
#include <functional>
#include <string>

#include "host/config_dialog/dialog_texts.h"
#include "host/config_dialog/graphics_page.h"

namespace bm::config_dialog {

// The message boxes the graphics test shows.
class TestPrompts {
public:
    virtual ~TestPrompts() = default;
    // A question with OK and Cancel; true for OK.
    virtual bool confirm(const std::string& title, const std::string& text) = 0;
    virtual void error(const std::string& title, const std::string& text) = 0;
};

// Runs the test of the selected mode: asks first, then `runTest(depth, allow3D)` with the 3D
// box as it stands (not yet applied); reports a failed test, and a test with no mode selected,
// with the error box. Changes no setting.
void RunGraphicsTestFlow(const GraphicsPage& page, const DialogTexts& texts, TestPrompts& prompts,
                         const std::function<bool(int depth, bool allow3D)>& runTest);

}  // namespace bm::config_dialog
