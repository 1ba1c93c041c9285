#include <dlfcn.h>

#include <cstring>

#include "host/config_dialog/gtk/gtk_dialog_view.h"
#include "host/config_dialog/gtk/gtk_widgets.h"

namespace bm::config_dialog::gtk {

namespace {

constexpr std::array<const char*, kPageCount> kPageCaptions = {"About", "Controls", "Graphics", "Sound"};
constexpr std::array<GtkWidget* (*)(DialogView&), kPageCount> kPageBuilders = {
    BuildAboutPage, BuildControlsPage, BuildGraphicsPage, BuildSoundPage};

struct NotebookState {
    DialogView* view;
    std::array<GtkWidget*, kPageCount> holders{};
};

// A page is filled from the settings, and its widgets made, the first time it is shown.
void ShowPage(NotebookState& state, std::size_t index) {
    const auto page = static_cast<Page>(index);
    if (state.view->sheet().opened(page)) return;
    state.view->sheet().show(page);
    GtkWidget* content = kPageBuilders[index](*state.view);
    gtk_container_add(GTK_CONTAINER(state.holders[index]), content);
    gtk_widget_show_all(content);
}

void OnSwitchPage(GtkNotebook*, GtkWidget*, guint index, gpointer data) {
    if (index < kPageCount) ShowPage(*static_cast<NotebookState*>(data), index);
}

GtkWidget* Notebook(NotebookState& state) {
    GtkWidget* notebook = gtk_notebook_new();
    for (std::size_t index = 0; index < kPageCount; ++index) {
        state.holders[index] = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
        gtk_notebook_append_page(GTK_NOTEBOOK(notebook), state.holders[index], gtk_label_new(kPageCaptions[index]));
    }
    ShowPage(state, static_cast<std::size_t>(Page::About));
    g_signal_connect(notebook, "switch-page", G_CALLBACK(OnSwitchPage), &state);
    return notebook;
}

void SetIcon(std::span<const std::uint8_t> png) {
    if (GdkPixbuf* icon = PixbufFromPng(png)) {
        // The dialog, its message boxes and anything else the toolkit opens show it.
        gtk_window_set_default_icon(icon);
        g_object_unref(icon);
    }
}

// The toolkit cannot be unloaded once started (its types stay registered), so the plugin keeps
// itself, and with it the toolkit, loaded for the rest of the process.
void KeepPluginLoaded() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&KeepPluginLoaded), &info) && info.dli_fname)
        dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

// GTK 3's notebook tells the accessibility bridge about each page it drops while the dialog is
// destroyed, and the bridge then asks the already dropped page for its tab: a harmless complaint
// per page whenever a screen reader or test robot has looked at the tabs. Only that complaint is
// kept quiet, only while the dialog goes.
void PassOnAllButNotebookTeardown(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer) {
    if (message && std::strstr(message, "gtk_notebook_get_tab_label")) return;
    g_log_default_handler(domain, level, message, nullptr);
}

void DestroyDialog(GtkWidget* dialog) {
    gtk_widget_hide(dialog);
    const guint handler = g_log_set_handler("Gtk", G_LOG_LEVEL_CRITICAL, PassOnAllButNotebookTeardown, nullptr);
    gtk_widget_destroy(dialog);
    // Let the toolkit take the window down before the caller goes on (to a game window, say).
    while (gtk_events_pending()) gtk_main_iteration();
    g_log_remove_handler("Gtk", handler);
}

DialogOutcome RunDialog(DialogRequest& request) {
    SetIcon(request.iconPng);
    DialogView view{request, nullptr, {}, {}};
    NotebookState notebook{&view};
    view.dialog = gtk_dialog_new_with_buttons(request.sheet.texts().title.c_str(), nullptr, GTK_DIALOG_MODAL, "OK",
                                              GTK_RESPONSE_OK, "Cancel", GTK_RESPONSE_CANCEL, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(view.dialog), GTK_RESPONSE_OK);
    gtk_window_set_resizable(GTK_WINDOW(view.dialog), FALSE);
    gtk_window_set_position(GTK_WINDOW(view.dialog), GTK_WIN_POS_CENTER);
    GtkWidget* content = gtk_dialog_get_content_area(GTK_DIALOG(view.dialog));
    gtk_box_pack_start(GTK_BOX(content), Notebook(notebook), TRUE, TRUE, 0);
    gtk_widget_show_all(view.dialog);
    const int response = gtk_dialog_run(GTK_DIALOG(view.dialog));
    DestroyDialog(view.dialog);
    return response == GTK_RESPONSE_OK ? DialogOutcome::Accepted : DialogOutcome::Cancelled;
}

}  // namespace

}  // namespace bm::config_dialog::gtk

extern "C" __attribute__((visibility("default"))) bm::config_dialog::DialogOutcome BmShowConfigDialog(
    bm::config_dialog::DialogRequest& request) {
    bm::config_dialog::gtk::KeepPluginLoaded();
    // The name desktops and accessibility tools list the program under.
    if (!g_get_prgname()) g_set_prgname("brightmine");
    if (!gtk_init_check(nullptr, nullptr)) return bm::config_dialog::DialogOutcome::NoDisplay;
    return bm::config_dialog::gtk::RunDialog(request);
}
