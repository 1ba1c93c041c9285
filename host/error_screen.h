#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/video_device.h"
#include "platform/window_system.h"

namespace bm::host {

struct AppHost;

// The variable that turns the error screen on (1) or off (0) whatever the game runs from.
inline constexpr const char* kErrorScreenVariable = "BRIGHTMINE_ERROR_SCREEN";

// What a game in development shows when an error ends its scripts: the traceback over the frame
// in the host's own font, since a game started from a file manager or a desktop menu has no
// console to print it on. Up, Down, PageUp, PageDown, Home and End scroll; Escape or closing the
// window dismisses it.
class ErrorScreen {
public:
    // Lines wider than the screen are wrapped; tabs become spaces. It opens scrolled to the end,
    // where the error itself is.
    explicit ErrorScreen(std::string_view traceback);

    // False once the message dismissed the screen.
    bool handle(const platform::WindowMessage& message);
    // Draws the whole frame into the device's back buffer.
    void draw(graphics::VideoDevice& video) const;

    const std::vector<std::string>& lines() const { return lines_; }
    std::size_t firstShown() const { return first_; }

    static constexpr std::size_t kColumns = 64;
    static constexpr std::size_t kRows = 28;

private:
    void scrollTo(std::ptrdiff_t line);

    std::vector<std::string> lines_;
    std::size_t first_ = 0;
};

// Whether a run whose "import Main" raised shows the error screen: never while recording or
// replaying, as the variable says when it is 0 or 1, and otherwise when the game runs from a
// folder (BRIGHTMINE_GAME_DIR or a folder beside the executable) on a display someone can see,
// not a headless driver nobody could dismiss it on.
bool ErrorScreenWanted(AppHost& host);

// Shows the screen in the run's window until it is dismissed.
void ShowErrorScreen(AppHost& host, std::string_view traceback);

}  // namespace bm::host
