/*
 * Decides whether a graphics test may run and reports its failure.
 */
#include "host/config_dialog/graphics_test_flow.h"

namespace bm::config_dialog {

void RunGraphicsTestFlow(const GraphicsPage& page, const DialogTexts& texts, TestPrompts& prompts,
                         const std::function<bool(int depth, bool allow3D)>& runTest) {
    const std::optional<int> depth = page.selectedDepth();
    // Checked before the question, so the user is never asked to confirm a test that has no depth
    // to try.
    if (!depth) {
        prompts.error(texts.testTitle, texts.testFailed);
        return;
    }
    if (!prompts.confirm(texts.testTitle, texts.testPrompt)) return;
    if (!runTest(*depth, page.accel3D)) prompts.error(texts.testTitle, texts.testFailed);
}

}  // namespace bm::config_dialog
