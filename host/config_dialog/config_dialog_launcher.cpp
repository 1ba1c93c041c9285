/*
 * Runs one showing of the settings dialog from the executable's side. The launcher gathers what
 * the pages are filled from, builds a sheet that refers directly to the host's live settings, and
 * passes both to the function found in the plugin. The returned outcome decides whether the
 * sheet's pages are written back before the settings are saved.
 */
#include "host/config_dialog/config_dialog_launcher.h"

#include <cstdio>

#include "graphics/display_modes.h"
#include "host/config_dialog/dialog_plugin.h"
#include "host/config_dialog/graphics_test_run.h"
#include "resources/embedded_pictures.h"

namespace bm::config_dialog {

namespace {

class HostDialogServices final : public DialogServices {
public:
    explicit HostDialogServices(host::AppHost& host) : host_(host) {}
    bool runGraphicsTest(int depth, bool allow3D) override { return RunGraphicsTest(host_, depth, allow3D); }

private:
    host::AppHost& host_;
};

SheetSources GatherSources(host::AppHost& host) {
    platform::WindowSystem& windows = host.platform.windowSystem();
    SheetSources sources;
    const core::StringTable& strings = host.storage.strings();
    // An absent string becomes nullopt, which Load turns into the English text. The captured
    // reference is needed only during this call.
    sources.texts = DialogTexts::Load([&strings](std::string_view key) -> std::optional<std::string> {
        const char* text = strings.textZ(key);
        if (!text) return std::nullopt;
        return std::string(text);
    });
    sources.displayModes = graphics::OfferedDisplayModes(windows);
    const unsigned joysticks = windows.joystickCount();
    // Unreadable names are pushed too, so the index in the vector stays equal to the device
    // number.
    for (unsigned device = 0; device < joysticks; ++device) sources.joystickNames.push_back(windows.joystickName(device));
    // This function is kept in the sheet and called while the dialog is up, so the window system
    // must outlive the sheet.
    sources.keyName = [&windows](std::uint8_t virtualKey) { return windows.keyName(virtualKey); };
    return sources;
}

}  // namespace

void ConfigDialogLauncher::show(host::AppHost& host) {
    const std::string pluginPath = host.platform.executableDir() + kPluginFileName;
    // After a failed load the pointer is still null, so the next showing tries again.
    if (!plugin_) plugin_ = host.platform.openLibrary(pluginPath);
    auto showDialog = plugin_ ? reinterpret_cast<ShowDialogFunction>(plugin_->symbol(kShowDialogSymbol)) : nullptr;
    DialogOutcome outcome = DialogOutcome::Cancelled;
    if (!showDialog) {
        std::fprintf(stderr, "brightmine: the settings dialog cannot be shown: %s is missing or damaged; settings left unchanged\n",
                     pluginPath.c_str());
    } else {
        ConfigSheet sheet(host.settings.game, host.settings.sound, host.settings.graphics, GatherSources(host));
        HostDialogServices services(host);
        DialogRequest request{sheet, services, resources::iconPng(), resources::aboutPng()};
        outcome = showDialog(request);
        // Writes straight into host.settings, which the save below then stores.
        if (outcome == DialogOutcome::Accepted) sheet.accept();
    }
    if (outcome == DialogOutcome::NoDisplay)
        std::fprintf(stderr, "brightmine: no display to show the settings dialog on; settings left unchanged\n");
    host::SaveSettings(host.platform.registry(platform::RegistryRoot::CurrentUser), host.settings);
}

}  // namespace bm::config_dialog
