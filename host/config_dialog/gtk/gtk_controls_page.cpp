/*
 * Builds the keyboard and joystick groups and turns GTK events into changes to the sheet's
 * controls page. For the key fields the page holds the truth: a handler translates the event,
 * passes it to the page, and then ShowField redraws the button from the page's state. The joystick
 * handlers write straight into the page instead. Handlers find widgets through view.controls, so
 * each pointer must be stored there before anything can use it.
 */
#include "host/config_dialog/gtk/gtk_dialog_view.h"
#include "host/config_dialog/gtk/gtk_widgets.h"
#include "platform/evdev_key_table.h"
#include "platform/virtual_keys.h"

namespace bm::config_dialog::gtk {

namespace {

// The labels, the identifiers below, the page's keys and view.controls.keys share one index, so
// their order must change together.
constexpr const char* kKeyLabels[kKeyFieldCount] = {"Left:", "Right:", "Up:", "Down:"};
constexpr int kKeyControlIds[kKeyFieldCount] = {1035, 1036, 1037, 1038};
// X11 and Wayland number keys as the kernel does, plus 8.
constexpr unsigned kEvdevKeycodeOffset = 8;

// The user data of all four key field handlers. It points at the view without owning it, so the
// view must outlive the widget.
struct KeyFieldBinding {
    DialogView* view;
    std::size_t field;
};

// Works from the hardware key code, so the keyboard layout does not matter. Code 65 gives 65 - 8 =
// 57, the kernel's number for the space bar. Codes below 8 would wrap round in the unsigned
// subtraction, so they yield 0, which KeyField treats as a key it cannot bind.
std::uint8_t VirtualKeyOf(const GdkEventKey* event) {
    if (event->hardware_keycode < kEvdevKeycodeOffset) return 0;
    return platform::EvdevKeyToVirtualKey(event->hardware_keycode - kEvdevKeycodeOffset);
}

// Shows a field's binding and capture state: the key's name as its text and accessible
// description, pressed while it is armed or waiting.
void ShowField(DialogView& view, std::size_t field) {
    GtkWidget* widget = view.controls.keys[field];
    const KeyField& key = view.sheet().controls.keys[field];
    const std::string name = view.sheet().keyText(key.code());
    gtk_button_set_label(GTK_BUTTON(widget), name.c_str());
    atk_object_set_description(gtk_widget_get_accessible(widget), name.c_str());
    // Setting the toggle clicks it; that click is the view's own, not the player's.
    view.controls.showingField = true;
    // The "clicked" signal runs inside this call, so the flag is needed just around it. Without
    // the flag, a redraw that changes the toggle would reach the page as a click.
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(widget), key.pressed());
    view.controls.showingField = false;
}

// A mouse click, the keyboard's activation or the accessibility "click" action.
void OnFieldClicked(GtkButton*, gpointer data) {
    auto& binding = *static_cast<KeyFieldBinding*>(data);
    if (binding.view->controls.showingField) return;
    // GTK has already flipped the toggle by now. ShowField then sets it to what the page says, so
    // the button cannot drift from the capture state.
    binding.view->sheet().controls.click(binding.field);
    ShowField(*binding.view, binding.field);
}

gboolean OnFieldKeyPress(GtkWidget*, GdkEventKey* event, gpointer data) {
    auto& binding = *static_cast<KeyFieldBinding*>(data);
    ControlsPage& page = binding.view->sheet().controls;
    const std::uint8_t virtualKey = VirtualKeyOf(event);
    // Read before keyDown, which may change the state: a space that arms an idle field must not
    // count as a key pressed during capture. Armed is tested separately because wantsAllKeys
    // covers Waiting alone.
    const bool capturing = page.keys[binding.field].wantsAllKeys() ||
                           page.keys[binding.field].capture() == KeyField::Capture::Armed;
    page.keyDown(binding.field, virtualKey);
    ShowField(*binding.view, binding.field);
    // An idle field leaves keys to the dialog (Tab moves on, Escape cancels, Return presses OK);
    // the space bar is its own, and so is every key while it captures.
    if (capturing || virtualKey == platform::VK_SPACE) return TRUE;
    if (virtualKey == platform::VK_RETURN) {
        gtk_window_activate_default(GTK_WINDOW(binding.view->dialog));
        return TRUE;
    }
    return FALSE;
}

gboolean OnFieldKeyRelease(GtkWidget*, GdkEventKey* event, gpointer data) {
    auto& binding = *static_cast<KeyFieldBinding*>(data);
    ControlsPage& page = binding.view->sheet().controls;
    // Read before keyUp, which may end the capture. The release that binds or cancels still
    // belongs to the field, and returning TRUE keeps it from GTK's own handling.
    const bool capturing = page.keys[binding.field].capture() != KeyField::Capture::Idle;
    // The page returns the fields to redraw. This field is redrawn regardless, since its capture
    // state can change without a new binding: releasing the space bar takes it from Armed to
    // Waiting and binds nothing.
    for (std::size_t changed : page.keyUp(binding.field, VirtualKeyOf(event))) ShowField(*binding.view, changed);
    ShowField(*binding.view, binding.field);
    return capturing;
}

gboolean OnFieldFocusOut(GtkWidget*, GdkEvent*, gpointer data) {
    auto& binding = *static_cast<KeyFieldBinding*>(data);
    binding.view->sheet().controls.focusLost(binding.field);
    ShowField(*binding.view, binding.field);
    // FALSE lets GTK do its own focus-out work as well.
    return FALSE;
}

// GTK calls this when the "clicked" connection's closure is freed, which happens at the latest
// when the widget goes.
void FreeBinding(gpointer data, GClosure*) { delete static_cast<KeyFieldBinding*>(data); }

GtkWidget* KeyFieldWidget(DialogView& view, std::size_t field) {
    GtkWidget* widget = gtk_toggle_button_new();
    SetControlId(widget, kKeyControlIds[field]);
    gtk_widget_set_hexpand(widget, TRUE);
    view.controls.keys[field] = widget;
    auto* binding = new KeyFieldBinding{&view, field};
    // This connection owns the binding; the three below only borrow it. Disconnecting "clicked"
    // alone would leave them with a dangling pointer.
    g_signal_connect_data(widget, "clicked", G_CALLBACK(OnFieldClicked), binding, FreeBinding, GConnectFlags{});
    g_signal_connect(widget, "key-press-event", G_CALLBACK(OnFieldKeyPress), binding);
    g_signal_connect(widget, "key-release-event", G_CALLBACK(OnFieldKeyRelease), binding);
    g_signal_connect(widget, "focus-out-event", G_CALLBACK(OnFieldFocusOut), binding);
    return widget;
}

GtkWidget* KeyboardGroup(DialogView& view) {
    GtkWidget* grid = gtk_grid_new();
    gtk_grid_set_row_spacing(GTK_GRID(grid), 6);
    gtk_grid_set_column_spacing(GTK_GRID(grid), 12);
    for (std::size_t field = 0; field < kKeyFieldCount; ++field) {
        GtkWidget* widget = KeyFieldWidget(view, field);
        gtk_grid_attach(GTK_GRID(grid), LabelFor(widget, kKeyLabels[field]), 0, static_cast<int>(field), 1, 1);
        gtk_grid_attach(GTK_GRID(grid), widget, 1, static_cast<int>(field), 1, 1);
        // Must follow KeyFieldWidget, which stores the widget that ShowField looks up.
        ShowField(view, field);
    }
    return Group("Keyboard", grid);
}

void OnJoystickToggled(GtkToggleButton* box, gpointer data) {
    auto& view = *static_cast<DialogView*>(data);
    view.sheet().controls.joystickEnabled = gtk_toggle_button_get_active(box);
    // The page is asked after the new value is stored, so the device list follows the box at once.
    gtk_widget_set_sensitive(view.controls.joystickDevices, view.sheet().controls.joystickListEnabled());
}

void OnJoystickChanged(GtkComboBox* list, gpointer data) {
    const int active = gtk_combo_box_get_active(list);
    auto& selected = static_cast<DialogView*>(data)->sheet().controls.selectedJoystick;
    // GTK reports -1 when no entry is active, which becomes an empty selection. Otherwise the
    // index is the position in page.joysticks, as the entries are appended in that order: 2 means
    // joysticks[2].
    if (active < 0) {
        selected.reset();
    } else {
        selected = static_cast<std::size_t>(active);
    }
}

GtkWidget* JoystickGroup(DialogView& view) {
    const ControlsPage& page = view.sheet().controls;
    GtkWidget* grid = gtk_grid_new();
    gtk_grid_set_row_spacing(GTK_GRID(grid), 6);
    gtk_grid_set_column_spacing(GTK_GRID(grid), 12);
    GtkWidget* enabled = gtk_check_button_new_with_label("Enabled");
    SetControlId(enabled, 1010);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(enabled), page.joystickEnabled);
    GtkWidget* devices = gtk_combo_box_text_new();
    SetControlId(devices, 1009);
    for (const JoystickEntry& entry : page.joysticks)
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(devices), entry.name.c_str());
    // With no joystick selected the list stays blank rather than falling back to the first entry.
    if (page.selectedJoystick) gtk_combo_box_set_active(GTK_COMBO_BOX(devices), static_cast<int>(*page.selectedJoystick));
    gtk_widget_set_hexpand(devices, TRUE);
    gtk_widget_set_sensitive(devices, page.joystickListEnabled());
    view.controls.joystickEnabled = enabled;
    view.controls.joystickDevices = devices;
    gtk_grid_attach(GTK_GRID(grid), enabled, 0, 0, 2, 1);
    gtk_grid_attach(GTK_GRID(grid), LinkedLabel(devices, "Device:"), 0, 1, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), devices, 1, 1, 1, 1);
    // Connected last, so filling the widgets does not write back to the page, and
    // OnJoystickToggled finds joystickDevices already set.
    g_signal_connect(enabled, "toggled", G_CALLBACK(OnJoystickToggled), &view);
    g_signal_connect(devices, "changed", G_CALLBACK(OnJoystickChanged), &view);
    return Group("Joystick", grid);
}

}  // namespace

GtkWidget* BuildControlsPage(DialogView& view) {
    GtkWidget* box = PageBox();
    gtk_box_pack_start(GTK_BOX(box), KeyboardGroup(view), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), JoystickGroup(view), FALSE, FALSE, 0);
    return box;
}

}  // namespace bm::config_dialog::gtk
