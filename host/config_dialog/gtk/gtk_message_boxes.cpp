/*
 * Shows the test flow's prompts as modal GTK dialogs and blocks until each is answered.
 */
#include "host/config_dialog/gtk/gtk_message_boxes.h"

namespace bm::config_dialog::gtk {

namespace {

int RunMessageBox(GtkWindow* parent, GtkMessageType type, GtkButtonsType buttons, const std::string& title,
                  const std::string& text) {
    // The text goes through "%s" because GTK takes a printf format here; a percent sign in it
    // would otherwise be read as a conversion.
    GtkWidget* box = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, type, buttons, "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(box), title.c_str());
    const int response = gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
    return response;
}

}  // namespace

bool MessageBoxPrompts::confirm(const std::string& title, const std::string& text) {
    // Closing the box or pressing Escape gives another response, so it counts as a refusal.
    return RunMessageBox(parent_, GTK_MESSAGE_QUESTION, GTK_BUTTONS_OK_CANCEL, title, text) == GTK_RESPONSE_OK;
}

void MessageBoxPrompts::error(const std::string& title, const std::string& text) {
    RunMessageBox(parent_, GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, title, text);
}

}  // namespace bm::config_dialog::gtk
