#pragma once
#include <gtk/gtk.h>

#include <cstdint>
#include <span>
#include <string>

// Small pieces the dialog's pages share: accessible names, labelled rows and pictures.
namespace bm::config_dialog::gtk {

// Names the widget after its control identifier, so tools can find it by that number too.
void SetControlId(GtkWidget* widget, int controlId);

// A label linked to the widget it stands for (the label's mnemonic widget), so screen readers
// and test robots find the widget by the text shown beside it.
GtkWidget* LinkedLabel(GtkWidget* widget, const char* text);

// A linked label whose text also becomes the widget's accessible name: for controls whose own
// text does not name them (sliders, key fields). Drop-down lists keep their selected entry as
// their name.
GtkWidget* LabelFor(GtkWidget* widget, const char* text);

// A decoded PNG; null when the bytes do not decode.
GdkPixbuf* PixbufFromPng(std::span<const std::uint8_t> png);

// A page's content box with the dialog's spacing.
GtkWidget* PageBox();

// A framed group with a caption.
GtkWidget* Group(const char* caption, GtkWidget* content);

}  // namespace bm::config_dialog::gtk
