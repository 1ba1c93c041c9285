/*
 * Builds the About page as one column: picture, title, two link rows and three lines of plain
 * text. The only input is the picture's bytes from the request; no setting is read or changed, so
 * no signal handler is connected. Each helper returns a new widget that passes to its container
 * once packed.
 */
#include "host/config_dialog/gtk/gtk_dialog_view.h"
#include "host/config_dialog/gtk/gtk_widgets.h"

namespace bm::config_dialog::gtk {

namespace {

// The game's makers as this edition names them; the addresses are placeholders that lead
// nowhere real.
constexpr const char* kDeveloperName = "Kestrelworks";
constexpr const char* kDeveloperAddress = "https://kestrelworks.example.org/";
constexpr const char* kPublisherName = "Tallowgate Games";
constexpr const char* kPublisherAddress = "https://tallowgate.example.org/";
constexpr const char* kCopyrightLine = "Copyright \u00a9 2026 Kestrelworks. All rights reserved.";
constexpr const char* kLicenceLine = "Bright Mine and its pictures, sounds and music are the makers' own work.";
constexpr const char* kEditionLine = "Linux edition 1.0";

// A line of text followed by a link; the link opens its address with the desktop's default
// handler when clicked.
GtkWidget* LinkLine(const char* text, const char* linkText, const char* address, int controlId) {
    // The row adds no spacing of its own; the texts passed in end in a space to part them from the
    // link.
    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    gtk_widget_set_halign(row, GTK_ALIGN_CENTER);
    GtkWidget* link = gtk_link_button_new_with_label(address, linkText);
    SetControlId(link, controlId);
    gtk_widget_set_tooltip_text(link, address);
    gtk_box_pack_start(GTK_BOX(row), gtk_label_new(text), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(row), link, FALSE, FALSE, 0);
    return row;
}

// Bytes that do not decode give an empty image, so the page is still built and the widget keeps
// its identifier and accessible name.
GtkWidget* Picture(std::span<const std::uint8_t> png) {
    GdkPixbuf* pixbuf = PixbufFromPng(png);
    GtkWidget* picture = pixbuf ? gtk_image_new_from_pixbuf(pixbuf) : gtk_image_new();
    // The image widget holds its own reference, so the one PixbufFromPng handed over is dropped
    // here; keeping it would leak the pixels.
    if (pixbuf) g_object_unref(pixbuf);
    SetControlId(picture, 1001);
    // An image has no text of its own for a screen reader to announce.
    atk_object_set_name(gtk_widget_get_accessible(picture), "Bright Mine");
    return picture;
}

GtkWidget* Title() {
    GtkWidget* title = gtk_label_new(nullptr);
    gtk_label_set_markup(GTK_LABEL(title), "<span size=\"x-large\" weight=\"bold\">Bright Mine</span>");
    return title;
}

}  // namespace

GtkWidget* BuildAboutPage(DialogView& view) {
    GtkWidget* box = PageBox();
    gtk_box_pack_start(GTK_BOX(box), Picture(view.request.aboutPicturePng), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), Title(), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), LinkLine("Developed by ", kDeveloperName, kDeveloperAddress, 1004), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), LinkLine("Published by ", kPublisherName, kPublisherAddress, 1013), FALSE, FALSE, 0);
    for (const char* line : {kCopyrightLine, kLicenceLine, kEditionLine}) {
        GtkWidget* label = gtk_label_new(line);
        gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
        gtk_box_pack_start(GTK_BOX(box), label, FALSE, FALSE, 0);
    }
    return box;
}

}  // namespace bm::config_dialog::gtk
