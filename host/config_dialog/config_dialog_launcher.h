#pragma once
#include <memory>

#include "host/app_host.h"
#include "platform/shared_library.h"

namespace bm::config_dialog {

// Shows the settings dialog for the process: loads the dialog's plugin on first use (a game run
// that never shows the dialog never loads the toolkit) and keeps it for later showings.
class ConfigDialogLauncher {
public:
    // Modal. OK writes the opened pages into the settings, Cancel writes nothing; the settings
    // are saved either way. Without a display (or without the plugin) it says so in one line on
    // standard error and goes on as after Cancel.
    void show(host::AppHost& host);

private:
    std::unique_ptr<platform::SharedLibrary> plugin_;
};

}  // namespace bm::config_dialog
