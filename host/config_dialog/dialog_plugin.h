#pragma once
#include <cstdint>
#include <span>

#include "host/config_dialog/config_sheet.h"

// The contract between the executable and the dialog's plugin, a shared library beside it that
// links the toolkit. The executable loads it only when the dialog is shown, so a game run never
// pays for the toolkit's start-up; both are built from the same sources by the same compiler.
namespace bm::config_dialog {

inline constexpr const char* kPluginFileName = "ConfigDialog.so";
inline constexpr const char* kShowDialogSymbol = "BmShowConfigDialog";

// What only the executable can do for the dialog.
class DialogServices {
public:
    virtual ~DialogServices() = default;
    // Shows the page "GfxTest" full screen in a test window with its own video device; false when
    // the window, the device or the page fails.
    virtual bool runGraphicsTest(int depth, bool allow3D) = 0;
};

struct DialogRequest {
    ConfigSheet& sheet;
    DialogServices& services;
    std::span<const std::uint8_t> iconPng;
    std::span<const std::uint8_t> aboutPicturePng;
};

enum class DialogOutcome : int {
    Accepted,   // OK: the caller applies the opened pages
    Cancelled,  // Cancel or closed
    NoDisplay,  // the toolkit found no display; nothing was shown
};

using ShowDialogFunction = DialogOutcome (*)(DialogRequest& request);

}  // namespace bm::config_dialog
