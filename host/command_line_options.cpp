/*
 * Sorts a run by its first argument into a help request, a version request, an unknown option or
 * an ordinary game start, and supplies the usage and version texts. The functions share no state
 * and print nothing themselves: the choice comes back as an enum value and each text as a new
 * string ending in a newline. The build stops unless BM_VERSION is defined, because the version
 * text is put together from it.
 */
#include "host/command_line_options.h"

#ifndef BM_VERSION
#error "BM_VERSION is the version the project is built as"
#endif

namespace bm::host {

// The list must begin after the program's name, since only its front element is examined. So "/c"
// followed by "--help" gives None, and the later option has no effect here.
OptionRequest RequestedOption(const std::vector<std::string_view>& arguments) {
    if (arguments.empty()) return OptionRequest::None;
    const std::string_view first = arguments.front();
    // A bare "--" also starts with "--", so without the second test it would fall through to
    // Unknown.
    if (!first.starts_with("--") || first == "--") return OptionRequest::None;
    if (first == "--help") return OptionRequest::Help;
    if (first == "--version") return OptionRequest::Version;
    // The comparisons above are exact and case-sensitive, so "--Help" and "--version=1" both end
    // here.
    return OptionRequest::Unknown;
}

// The adjacent literals join into one string, so each line needs its own \n. The option names
// repeat those tested in RequestedOption and have to be changed together with them.
std::string UsageText() {
    return "Usage: brightmine [/c]\n"
           "       brightmine --help | --version\n"
           "Runs the game held in Distr.stg, Lang.stg and Brightmine.stg beside the executable.\n"
           "\n"
           "  /c, -c, /config   show the settings dialog (graphics, sound, keys) and end\n"
           "  --help            show this text and end\n"
           "  --version         show the version and end\n"
           "\n"
           "Environment:\n"
           "  BRIGHTMINE_GAME_DIR          a folder that stands in for Brightmine.stg while a game is\n"
           "                               made; its .py sources are compiled when imported\n"
           "  BRIGHTMINE_ERROR_SCREEN      1: an error that ends the game is shown in its window until\n"
           "                               Escape; 0: never; unset: for a game from a folder on a display\n"
           "  BRIGHTMINE_FRAME_DUMP        an existing folder: every frame shown is written there as PNG\n"
           "  BRIGHTMINE_FRAME_DUMP_FRAMES which frames are written: FIRST-LAST[/STEP]\n"
           "  BRIGHTMINE_RECORD            a file: the run's input is recorded there\n"
           "  BRIGHTMINE_REPLAY            a recording: the run replays it instead of reading input\n"
           "  BRIGHTMINE_REPLAY_SOUND      with BRIGHTMINE_REPLAY: the replay's sound goes to this file\n"
           "  BRIGHTMINE_REPLAY_SPEED      with BRIGHTMINE_REPLAY: 2 twice as fast, 0 as fast as it can\n"
           "  SDL_VIDEODRIVER, SDL_AUDIODRIVER\n"
           "                               SDL's drivers; dummy runs without a display or sound card\n"
           "  XDG_CONFIG_HOME, XDG_CONFIG_DIRS, XDG_DATA_HOME, XDG_CACHE_HOME, XDG_RUNTIME_DIR\n"
           "                               where the files below are kept\n"
           "\n"
           "Files:\n"
           "  $XDG_CONFIG_HOME/Kestrelworks/Brightmine.reg   settings and high scores\n"
           "                                                 (default ~/.config)\n"
           "  $XDG_CONFIG_DIRS/Kestrelworks/Brightmine.reg   machine-wide settings (first folder,\n"
           "                                                 default /etc/xdg)\n"
           "  $XDG_DATA_HOME/Tallowgate/Brightmine           the game's saved data\n"
           "                                                 (default ~/.local/share)\n"
           "  $XDG_CACHE_HOME/brightmine                     compiled interpreter library\n"
           "                                                 (default ~/.cache)\n"
           "A game's game.ini may name its own settings file and data folder.\n"
           "\n"
           "Exit status: 0 when the game ended, 1 when its scripts failed, 2 for a command line\n"
           "or recording that cannot be followed, 3 for a replay that diverged, 4 when there is\n"
           "nothing to run, 5 when SdlPlatform.so cannot be loaded.\n";
}

// Starting from a std::string makes each + a string append; two plain literals cannot be added.
// With BM_VERSION as "1.2" the result is "brightmine (Bright Mine) 1.2" and a newline.
std::string VersionText() { return std::string("brightmine (Bright Mine) ") + BM_VERSION + "\n"; }

}  // namespace bm::host
