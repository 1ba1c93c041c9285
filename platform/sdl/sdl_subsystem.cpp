/*
 * Pairs each successful SDL_InitSubSystem with one SDL_QuitSubSystem, run when the last shared_ptr
 * goes; a failed start creates no object.
 */
#include "platform/sdl/sdl_subsystem.h"

#include <SDL.h>

namespace bm::platform {

std::shared_ptr<SdlSubsystem> SdlSubsystem::Start(std::uint32_t sdlInitFlag) {
    if (SDL_InitSubSystem(sdlInitFlag) != 0) return nullptr;
    return std::shared_ptr<SdlSubsystem>(new SdlSubsystem(sdlInitFlag));
}

SdlSubsystem::~SdlSubsystem() { SDL_QuitSubSystem(flag_); }

}  // namespace bm::platform
