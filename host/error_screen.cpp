/*
 * Turns a traceback into wrapped lines, decides whether a failed run may show them, and runs a
 * small message loop that draws them in the game's window. ShowErrorScreen drives the loop: it
 * draws a frame, sleeps until a message arrives, hands the waiting messages to
 * ErrorScreen::handle, then draws again. The scroll position first_ joins the two sides, since
 * handle moves it through scrollTo and draw reads it. The window and the video device must still
 * be open, so this has to come before the run's teardown.
 */
#include "host/error_screen.h"

#include <algorithm>

#include "core/storage_folder.h"
#include "graphics/builtin_font.h"
#include "host/app_host.h"
#include "platform/virtual_keys.h"

namespace bm::host {

namespace {

constexpr std::int32_t kScale = 2;
constexpr std::int32_t kLineHeight = graphics::kBuiltinCellHeight * kScale;
constexpr std::int32_t kMargin = 16;
// Leaves room above the traceback for the heading and one blank line.
constexpr std::int32_t kTextTop = kMargin + 2 * kLineHeight;
constexpr graphics::RgbaValue kBackground = 0x1C2A44FF;
constexpr graphics::RgbaValue kHeading = 0xFFC857FF;
constexpr graphics::RgbaValue kText = 0xF2F2F2FF;
constexpr graphics::RgbaValue kHint = 0x9FB3D1FF;
constexpr std::size_t kTabWidth = 4;

// Splits at newlines, then cuts each line into pieces of `columns` bytes wherever they fall. With
// 64 columns, a line of 130 bytes gives pieces of 64, 64 and 2. A newline at the very end adds no
// blank line, and empty text gives no lines.
std::vector<std::string> WrappedLines(std::string_view text, std::size_t columns) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string line;
        for (char c : text.substr(0, end)) {
            if (c == '\t') {
                // Fills up to the next multiple of 4: after 5 characters a tab adds 3 spaces,
                // after 8 it adds 4.
                line.append(kTabWidth - line.size() % kTabWidth, ' ');
            } else if (c != '\r') {
                line += c;
            }
        }
        // `at == 0` lets an empty line through once, so blank lines of the traceback keep their
        // row.
        for (std::size_t at = 0; at < line.size() || at == 0; at += columns) lines.push_back(line.substr(at, columns));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

bool RunsFromFolder(AppHost& host) {
    if (!host.storage.gameFolder().empty()) return true;
    return dynamic_cast<const core::StorageFolder*>(host.storage.archives().slot(core::ArchiveSet::kRequiredSlot)) !=
           nullptr;
}

bool HeadlessDriver(AppHost& host) {
    const std::string driver = host.platform.environmentValue("SDL_VIDEODRIVER").value_or("");
    return driver == "dummy" || driver == "offscreen";
}

}  // namespace

ErrorScreen::ErrorScreen(std::string_view traceback) : lines_(WrappedLines(traceback, kColumns)) {
    // draw relies on lines_ holding at least one line when it subtracts first_ and numbers the
    // rows.
    if (lines_.empty()) lines_.push_back("(the error left no traceback)");
    scrollTo(static_cast<std::ptrdiff_t>(lines_.size()));
}

void ErrorScreen::scrollTo(std::ptrdiff_t line) {
    const auto last = static_cast<std::ptrdiff_t>(lines_.size() > kRows ? lines_.size() - kRows : 0);
    first_ = static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(line, 0, last));
}

bool ErrorScreen::handle(const platform::WindowMessage& message) {
    if (message.kind == platform::MessageKind::Close) return false;
    if (message.kind != platform::MessageKind::KeyDown) return true;
    // Signed, so that Up on the first line asks for -1 and is clamped to 0 instead of wrapping
    // round.
    const auto first = static_cast<std::ptrdiff_t>(first_);
    const auto page = static_cast<std::ptrdiff_t>(kRows);
    switch (message.key) {
        case platform::VK_ESCAPE: return false;
        case platform::VK_UP: scrollTo(first - 1); break;
        case platform::VK_DOWN: scrollTo(first + 1); break;
        case platform::VK_PRIOR: scrollTo(first - page); break;
        case platform::VK_NEXT: scrollTo(first + page); break;
        case platform::VK_HOME: scrollTo(0); break;
        case platform::VK_END: scrollTo(static_cast<std::ptrdiff_t>(lines_.size())); break;
        default: break;
    }
    return true;
}

void ErrorScreen::draw(graphics::VideoDevice& video) const {
    video.fillRect({0, 0, video.width(), video.height()}, kBackground);
    graphics::DrawBuiltinText(video, kMargin, kMargin, "The game's scripts stopped with an error", kHeading, kScale);
    const std::size_t shown = std::min(kRows, lines_.size() - first_);
    for (std::size_t i = 0; i < shown; ++i) {
        graphics::DrawBuiltinText(video, kMargin, kTextTop + static_cast<std::int32_t>(i) * kLineHeight,
                                  lines_[first_ + i], kText, kScale);
    }
    const std::string position = "lines " + std::to_string(first_ + 1) + "-" + std::to_string(first_ + shown) +
                                 " of " + std::to_string(lines_.size());
    const std::int32_t hintTop = video.height() - kMargin - kLineHeight;
    graphics::DrawBuiltinText(video, kMargin, hintTop, "Esc: end   Up/Down/PgUp/PgDn: scroll   " + position, kHint,
                              kScale);
}

bool ErrorScreenWanted(AppHost& host) {
    if (host.journal) return false;
    const std::string asked = host.platform.environmentValue(kErrorScreenVariable).value_or("");
    if (asked == "0") return false;
    if (asked == "1") return true;
    return RunsFromFolder(host) && !HeadlessDriver(host);
}

void ShowErrorScreen(AppHost& host, std::string_view traceback) {
    platform::GameWindow* window = host.window.window.get();
    if (!window || !host.video.isOpen()) return;
    ErrorScreen screen(traceback);
    while (true) {
        host.video.restoreLost();
        screen.draw(host.video);
        host.video.endFrame(host.window.originX, host.window.originY);
        window->waitMessage();
        while (std::optional<platform::WindowMessage> message = window->nextMessage()) {
            if (message->kind == platform::MessageKind::Move) {
                // endFrame presents at this origin, so it has to follow the window.
                host.window.originX = message->x;
                host.window.originY = message->y;
            }
            if (!screen.handle(*message)) return;
        }
    }
}

}  // namespace bm::host
