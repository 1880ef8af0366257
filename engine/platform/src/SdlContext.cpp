#include "SdlContext.h"

#include <SDL.h>

#include <string>

#include "engine/core/Log.h"

namespace engine::sdl {

Subsystems::Subsystems(std::uint32_t flags) : flags_(flags) {
    ok_ = SDL_InitSubSystem(flags) == 0;
    if (!ok_) log::error(std::string("SDL could not start: ") + SDL_GetError());
}

Subsystems::~Subsystems() {
    if (ok_) SDL_QuitSubSystem(flags_);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

std::shared_ptr<Subsystems> video(bool headless) {
    if (headless) {
        // Without this SDL may pick another off-screen driver and warn.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    } else {
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    // The dummy window never has focus; pads must still report.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // Touches and mouse each reach the engine once, as themselves.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    return std::make_shared<Subsystems>(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER |
                                        SDL_INIT_JOYSTICK);
}

}  // namespace engine::sdl
