/*
 * Builds the sound page's widgets from the values in the sheet's SoundPage and writes each later
 * change straight back into it. The signal handlers receive that SoundPage as a raw pointer, so
 * the sheet has to outlive the widgets. The settings record itself is not touched here;
 * SoundPage::apply does that.
 */
#include <cmath>

#include "host/config_dialog/gtk/gtk_dialog_view.h"
#include "host/config_dialog/gtk/gtk_widgets.h"

namespace bm::config_dialog::gtk {

namespace {

// The range holds a double, so this rounds to the nearest step: 63.9996 gives 64, where a plain
// cast would give 63.
int Position(GtkRange* range) { return static_cast<int>(std::lround(gtk_range_get_value(range))); }

void OnEffectsMoved(GtkRange* range, gpointer page) { static_cast<SoundPage*>(page)->effectsVolume = Position(range); }
void OnMusicMoved(GtkRange* range, gpointer page) { static_cast<SoundPage*>(page)->musicVolume = Position(range); }
void OnDirectSoundToggled(GtkToggleButton* box, gpointer page) {
    static_cast<SoundPage*>(page)->directSound = gtk_toggle_button_get_active(box);
}

// G_CALLBACK erases the handler's type, so `moved` must really take (GtkRange*, gpointer), with a
// SoundPage behind the pointer.
GtkWidget* VolumeSlider(int controlId, int position, GCallback moved, SoundPage& page) {
    GtkWidget* slider = gtk_scale_new_with_range(GTK_ORIENTATION_HORIZONTAL, 0, kVolumeMax, 1);
    SetControlId(slider, controlId);
    gtk_scale_set_digits(GTK_SCALE(slider), 0);
    gtk_range_set_round_digits(GTK_RANGE(slider), 0);
    // Marks fall at 0, 16, 32 and so on up to 128, nine in all; the last meets the end of the
    // scale because 128 is a multiple of 16.
    for (int tick = 0; tick <= kVolumeMax; tick += kVolumeTickStep)
        gtk_scale_add_mark(GTK_SCALE(slider), tick, GTK_POS_BOTTOM, nullptr);
    // Set before the handler is connected, so filling the slider does not count as a move by the
    // user.
    gtk_range_set_value(GTK_RANGE(slider), position);
    gtk_widget_set_hexpand(slider, TRUE);
    g_signal_connect(slider, "value-changed", moved, &page);
    return slider;
}

}  // namespace

GtkWidget* BuildSoundPage(DialogView& view) {
    SoundPage& page = view.sheet().sound;
    GtkWidget* box = PageBox();

    GtkWidget* directSound = gtk_check_button_new_with_label("Allow DirectSound out");
    SetControlId(directSound, 1006);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(directSound), page.directSound);
    gtk_widget_set_tooltip_text(directSound,
                                "Plays through OpenAL, every sound on its own voice, instead of the game's own mixer. "
                                "Without OpenAL the mixer plays as before.");
    g_signal_connect(directSound, "toggled", G_CALLBACK(OnDirectSoundToggled), &page);
    gtk_box_pack_start(GTK_BOX(box), directSound, FALSE, FALSE, 0);

    GtkWidget* grid = gtk_grid_new();
    gtk_grid_set_row_spacing(GTK_GRID(grid), 8);
    gtk_grid_set_column_spacing(GTK_GRID(grid), 12);
    // The sliders come before their labels because LabelFor links a label to an existing widget.
    GtkWidget* effects = VolumeSlider(1011, page.effectsVolume, G_CALLBACK(OnEffectsMoved), page);
    GtkWidget* music = VolumeSlider(1009, page.musicVolume, G_CALLBACK(OnMusicMoved), page);
    gtk_grid_attach(GTK_GRID(grid), LabelFor(effects, "Sound:"), 0, 0, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), effects, 1, 0, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), LabelFor(music, "Music:"), 0, 1, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), music, 1, 1, 1, 1);
    gtk_box_pack_start(GTK_BOX(box), Group("Volume", grid), FALSE, FALSE, 0);
    return box;
}

}  // namespace bm::config_dialog::gtk
