#pragma once
#include <gtk/gtk.h>

#include "host/config_dialog/graphics_test_flow.h"

namespace bm::config_dialog::gtk {

// The graphics test's question and error boxes as modal message dialogs over the settings dialog.
class MessageBoxPrompts final : public TestPrompts {
public:
    explicit MessageBoxPrompts(GtkWindow* parent) : parent_(parent) {}
    bool confirm(const std::string& title, const std::string& text) override;
    void error(const std::string& title, const std::string& text) override;

private:
    GtkWindow* parent_;
};

}  // namespace bm::config_dialog::gtk
