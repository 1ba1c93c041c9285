/*
 * Holds the building blocks the pages share, so that identifiers, labels, spacing and picture
 * decoding work alike on each of them.
 */
#include "host/config_dialog/gtk/gtk_widgets.h"

namespace bm::config_dialog::gtk {

namespace {

constexpr int kSpacing = 8;

}  // namespace

// Identifiers repeat between pages: 1009 is the joystick list, the lighting box and the music
// slider. A search by name must start from the right page.
void SetControlId(GtkWidget* widget, int controlId) { gtk_widget_set_name(widget, std::to_string(controlId).c_str()); }

GtkWidget* LinkedLabel(GtkWidget* widget, const char* text) {
    GtkWidget* label = gtk_label_new(text);
    gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
    gtk_label_set_mnemonic_widget(GTK_LABEL(label), widget);
    return label;
}

GtkWidget* LabelFor(GtkWidget* widget, const char* text) {
    atk_object_set_name(gtk_widget_get_accessible(widget), text);
    return LinkedLabel(widget, text);
}

GdkPixbuf* PixbufFromPng(std::span<const std::uint8_t> png) {
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
    if (!loader) return nullptr;
    GdkPixbuf* pixbuf = nullptr;
    if (gdk_pixbuf_loader_write(loader, png.data(), png.size(), nullptr) && gdk_pixbuf_loader_close(loader, nullptr)) {
        pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
        // The loader owns the pixbuf and releases it when it goes, so the caller needs a reference
        // of its own, which it must drop later.
        if (pixbuf) g_object_ref(pixbuf);
    } else {
        // A loader has to be closed before its last reference is dropped, even after a failed
        // write.
        gdk_pixbuf_loader_close(loader, nullptr);
    }
    g_object_unref(loader);
    return pixbuf;
}

GtkWidget* PageBox() {
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, kSpacing);
    gtk_container_set_border_width(GTK_CONTAINER(box), 12);
    return box;
}

GtkWidget* Group(const char* caption, GtkWidget* content) {
    GtkWidget* frame = gtk_frame_new(caption);
    // The border goes on the content, which puts the gap inside the frame.
    gtk_container_set_border_width(GTK_CONTAINER(content), kSpacing);
    gtk_container_add(GTK_CONTAINER(frame), content);
    return frame;
}

}  // namespace bm::config_dialog::gtk
