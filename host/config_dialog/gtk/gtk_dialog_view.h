#pragma once
#include <gtk/gtk.h>

#include <array>

#include "host/config_dialog/dialog_plugin.h"

namespace bm::config_dialog::gtk {

struct GraphicsWidgets {
    GtkWidget* modes = nullptr;
    GtkWidget* test = nullptr;
    GtkWidget* windowed = nullptr;
    GtkWidget* accel3D = nullptr;
    GtkWidget* lighting = nullptr;
};

struct ControlsWidgets {
    std::array<GtkWidget*, kKeyFieldCount> keys{};
    GtkWidget* joystickEnabled = nullptr;
    GtkWidget* joystickDevices = nullptr;
    bool showingField = false;
};

// The dialog while it is shown: the sheet it edits and the widgets of the pages built so far.
struct DialogView {
    DialogRequest& request;
    GtkWidget* dialog = nullptr;
    GraphicsWidgets graphics;
    ControlsWidgets controls;

    ConfigSheet& sheet() { return request.sheet; }
};

// Each page's widgets, filled from the sheet's page (which the caller has opened).
GtkWidget* BuildAboutPage(DialogView& view);
GtkWidget* BuildControlsPage(DialogView& view);
GtkWidget* BuildGraphicsPage(DialogView& view);
GtkWidget* BuildSoundPage(DialogView& view);

}  // namespace bm::config_dialog::gtk
