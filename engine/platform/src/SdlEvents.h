#pragma once

#include <map>
#include <set>

#include "engine/input/RawInput.h"

union SDL_Event;
struct SDL_Window;
struct _SDL_GameController;
struct _SDL_Joystick;

namespace engine::sdl {

// Turns SDL's events into the engine's raw input events, once per input
// phase. Positions are in drawable pixels, the same pixels the renderer
// draws in, so pointers and pictures line up on high-density screens too.
// Key state comes from the events alone (events pushed by tests do not reach
// SDL's own keyboard state).
class EventPump {
public:
    EventPump(World& world, SDL_Window* window, Vec2 headlessSize);
    ~EventPump();
    EventPump(const EventPump&) = delete;
    EventPump& operator=(const EventPump&) = delete;

    void pump(RawInput& input);
    void handle(const SDL_Event& event, RawInput& input);

    // Drawable pixels per window unit (1 without high-density output).
    Vec2 pixelScale() const { return scale_; }
    Vec2 viewSize() const { return view_; }
    // A headless view took a new size.
    void setHeadlessSize(Vec2 size, RawInput& input);

private:
    void refreshSize(RawInput& input);
    void releaseKeys(RawInput& input);
    void openController(int deviceIndex, RawInput& input);
    void openJoystick(int deviceIndex, RawInput& input);

    World* world_;
    SDL_Window* window_;
    Vec2 scale_{1.0f, 1.0f};
    Vec2 view_;
    bool composing_ = false;
    std::set<Key> down_;
    std::map<int, _SDL_GameController*> pads_;  // by joystick instance id
    std::map<int, _SDL_Joystick*> sticks_;      // joysticks that are not game controllers
};

// Scancode to engine key (Key::None when the engine has no name for it).
Key keyFromScancode(int scancode);

}  // namespace engine::sdl
