/*
 * Builds the graphics page and keeps its widgets and the sheet's graphics page in step. Each
 * handler stores the new value in the page first; the windowed and 3D boxes then have
 * ApplyEnableRules ask the page which other widgets may be used. The Test button changes nothing
 * itself but queues RunTest on the main loop. RunTest hands the page, the texts, the message boxes
 * and the test service to the shared test flow.
 */
#include "host/config_dialog/graphics_test_flow.h"
#include "host/config_dialog/gtk/gtk_dialog_view.h"
#include "host/config_dialog/gtk/gtk_message_boxes.h"
#include "host/config_dialog/gtk/gtk_widgets.h"

namespace bm::config_dialog::gtk {

namespace {

// The rules live in the page; this only copies their answers to the widgets. It needs modes, test
// and lighting set in view.graphics, and must run again after a change to a value the rules depend
// on.
void ApplyEnableRules(DialogView& view) {
    const GraphicsPage& page = view.sheet().graphics;
    gtk_widget_set_sensitive(view.graphics.modes, page.modeListEnabled());
    gtk_widget_set_sensitive(view.graphics.test, page.testEnabled());
    gtk_widget_set_sensitive(view.graphics.lighting, page.lightingEnabled());
}

void OnWindowedToggled(GtkToggleButton* box, gpointer data) {
    auto& view = *static_cast<DialogView*>(data);
    view.sheet().graphics.windowed = gtk_toggle_button_get_active(box);
    ApplyEnableRules(view);
}

void OnAccelToggled(GtkToggleButton* box, gpointer data) {
    auto& view = *static_cast<DialogView*>(data);
    view.sheet().graphics.accel3D = gtk_toggle_button_get_active(box);
    ApplyEnableRules(view);
}

void OnLightingToggled(GtkToggleButton* box, gpointer data) {
    static_cast<DialogView*>(data)->sheet().graphics.lighting = gtk_toggle_button_get_active(box);
}

void OnModeChanged(GtkComboBox* list, gpointer data) {
    const int active = gtk_combo_box_get_active(list);
    auto& selected = static_cast<DialogView*>(data)->sheet().graphics.selectedMode;
    // No active entry is reported as -1 and clears the selection; any other index is a position in
    // page.modes.
    if (active < 0) {
        selected.reset();
    } else {
        selected = static_cast<std::size_t>(active);
    }
}

// Runs from the main loop with the view as its data. The prompts take the settings dialog as
// parent, so the boxes are modal over it.
gboolean RunTest(gpointer data) {
    auto& view = *static_cast<DialogView*>(data);
    MessageBoxPrompts prompts(GTK_WINDOW(view.dialog));
    // The lambda adapts the host's service to the callback the flow expects; it borrows the view,
    // which must stay alive while the flow runs.
    RunGraphicsTestFlow(view.sheet().graphics, view.sheet().texts(), prompts, [&view](int depth, bool allow3D) {
        return view.request.services.runGraphicsTest(depth, allow3D);
    });
    // Removes the idle source, so one click gives one test; otherwise the main loop would start
    // the test again and again.
    return G_SOURCE_REMOVE;
}

// The test runs once the click has been handled: its boxes and window have loops of their own,
// and a click that came as an accessibility action must be answered before they start.
void OnTestClicked(GtkButton*, gpointer data) { g_idle_add(RunTest, data); }

// Sets the state before the caller connects "toggled", so the initial value does not come back as
// a change.
GtkWidget* CheckBox(int controlId, const char* text, bool checked) {
    GtkWidget* box = gtk_check_button_new_with_label(text);
    SetControlId(box, controlId);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(box), checked);
    return box;
}

GtkWidget* ModeList(const GraphicsPage& page) {
    GtkWidget* list = gtk_combo_box_text_new();
    SetControlId(list, 1004);
    for (const ModeEntry& mode : page.modes) gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(list), mode.text.c_str());
    // Entries are appended in the order of page.modes, so selectedMode serves directly as the list
    // index. Without a selection the list stays blank.
    if (page.selectedMode) gtk_combo_box_set_active(GTK_COMBO_BOX(list), static_cast<int>(*page.selectedMode));
    gtk_widget_set_hexpand(list, TRUE);
    return list;
}

}  // namespace

GtkWidget* BuildGraphicsPage(DialogView& view) {
    const GraphicsPage& page = view.sheet().graphics;
    GraphicsWidgets& widgets = view.graphics;
    GtkWidget* box = PageBox();

    GtkWidget* modeRow = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
    widgets.modes = ModeList(page);
    widgets.test = gtk_button_new_with_label("Test");
    SetControlId(widgets.test, 1014);
    gtk_box_pack_start(GTK_BOX(modeRow), LinkedLabel(widgets.modes, "Mode:"), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(modeRow), widgets.modes, TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(modeRow), widgets.test, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), modeRow, FALSE, FALSE, 0);

    widgets.windowed = CheckBox(1015, "Windowed mode (slow)", page.windowed);
    widgets.accel3D = CheckBox(1008, "Use 3D acceleration, if any (slow)", page.accel3D);
    widgets.lighting = CheckBox(1009, "Ambient lighting, if supported (slow)", page.lighting);
    for (GtkWidget* check : {widgets.windowed, widgets.accel3D, widgets.lighting})
        gtk_box_pack_start(GTK_BOX(box), check, FALSE, FALSE, 0);
    // Needs the widgets above in place, and gives the page its right enabled state before the
    // first change.
    ApplyEnableRules(view);

    // Connected once the values are filled in, so that these handlers see later changes only.
    g_signal_connect(widgets.modes, "changed", G_CALLBACK(OnModeChanged), &view);
    g_signal_connect(widgets.test, "clicked", G_CALLBACK(OnTestClicked), &view);
    g_signal_connect(widgets.windowed, "toggled", G_CALLBACK(OnWindowedToggled), &view);
    g_signal_connect(widgets.accel3D, "toggled", G_CALLBACK(OnAccelToggled), &view);
    g_signal_connect(widgets.lighting, "toggled", G_CALLBACK(OnLightingToggled), &view);
    return box;
}

}  // namespace bm::config_dialog::gtk
