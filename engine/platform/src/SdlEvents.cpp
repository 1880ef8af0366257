/*
 * Turns SDL's event queue into the engine's raw input events. Each pump() call drains the queue
 * through handle(), which translates one event at a time and posts it to RawInput. Mouse and touch
 * positions are converted to drawable pixels using the scale and view size that refreshSize()
 * keeps current. Controllers and plain joysticks are opened as they appear and stored by instance
 * id, and events from devices not stored are ignored. Held keys are remembered so that they can be
 * released when the window loses focus.
 */
#include "SdlEvents.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"

namespace engine::sdl {

namespace {

// The negative side reaches -32768, which would give slightly less than -1, so the result is
// clamped.
float axisValue(Sint16 v) {
    return std::clamp(static_cast<float>(v) / 32767.0f, -1.0f, 1.0f);
}

// Face buttons are named by position: SDL's A is the bottom one, hence South. Count stands for a
// button with no counterpart here, and the caller drops it.
GamepadButton padButton(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A:
            return GamepadButton::South;
        case SDL_CONTROLLER_BUTTON_B:
            return GamepadButton::East;
        case SDL_CONTROLLER_BUTTON_X:
            return GamepadButton::West;
        case SDL_CONTROLLER_BUTTON_Y:
            return GamepadButton::North;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return GamepadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return GamepadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return GamepadButton::LeftStickPress;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return GamepadButton::RightStickPress;
        case SDL_CONTROLLER_BUTTON_START:
            return GamepadButton::Start;
        case SDL_CONTROLLER_BUTTON_BACK:
            return GamepadButton::Select;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return GamepadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return GamepadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return GamepadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return GamepadButton::DpadRight;
        default:
            return GamepadButton::Count;
    }
}

// Unique per finger and touch device, and never the mouse's pointer id (-1).
std::int64_t fingerId(const SDL_TouchFingerEvent& f) {
    // The touch device goes into the upper half and is combined with the finger: finger 3 on
    // device 1 gives 4294967299.
    const std::int64_t id =
        static_cast<std::int64_t>(f.fingerId) ^ (static_cast<std::int64_t>(f.touchId) << 32);
    return id == -1 ? -2 : id;
}

}  // namespace

// Scancodes name physical key positions, so the result does not follow the keyboard layout. The
// range branches need the Key values of each run to be consecutive and in SDL's order:
// SDL_SCANCODE_C is 2 past A and becomes Key::A + 2. Keys without a counterpart give Key::None.
Key keyFromScancode(int scancode) {
    const auto sc = static_cast<SDL_Scancode>(scancode);
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) {
        return static_cast<Key>(static_cast<int>(Key::A) + (sc - SDL_SCANCODE_A));
    }
    // SDL orders the digit row 1..9, 0.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) {
        // The 5 key is 4 past the 1 key, giving Digit1 + 4. Zero comes after nine in SDL, so the
        // switch handles it.
        return static_cast<Key>(static_cast<int>(Key::Digit1) + (sc - SDL_SCANCODE_1));
    }
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) {
        return static_cast<Key>(static_cast<int>(Key::F1) + (sc - SDL_SCANCODE_F1));
    }
    // The keypad has the same order, with its zero also left to the switch.
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) {
        return static_cast<Key>(static_cast<int>(Key::Numpad1) + (sc - SDL_SCANCODE_KP_1));
    }
    switch (sc) {
        case SDL_SCANCODE_0:
            return Key::Digit0;
        case SDL_SCANCODE_SPACE:
            return Key::Space;
        case SDL_SCANCODE_RETURN:
            return Key::Enter;
        case SDL_SCANCODE_ESCAPE:
            return Key::Escape;
        case SDL_SCANCODE_TAB:
            return Key::Tab;
        case SDL_SCANCODE_BACKSPACE:
            return Key::Backspace;
        case SDL_SCANCODE_DELETE:
            return Key::Delete;
        case SDL_SCANCODE_INSERT:
            return Key::Insert;
        case SDL_SCANCODE_HOME:
            return Key::Home;
        case SDL_SCANCODE_END:
            return Key::End;
        case SDL_SCANCODE_PAGEUP:
            return Key::PageUp;
        case SDL_SCANCODE_PAGEDOWN:
            return Key::PageDown;
        case SDL_SCANCODE_UP:
            return Key::UpArrow;
        case SDL_SCANCODE_DOWN:
            return Key::DownArrow;
        case SDL_SCANCODE_LEFT:
            return Key::LeftArrow;
        case SDL_SCANCODE_RIGHT:
            return Key::RightArrow;
        case SDL_SCANCODE_LSHIFT:
            return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT:
            return Key::RightShift;
        case SDL_SCANCODE_LCTRL:
            return Key::LeftCtrl;
        case SDL_SCANCODE_RCTRL:
            return Key::RightCtrl;
        case SDL_SCANCODE_LALT:
            return Key::LeftAlt;
        case SDL_SCANCODE_RALT:
            return Key::RightAlt;
        case SDL_SCANCODE_LGUI:
            return Key::LeftMeta;
        case SDL_SCANCODE_RGUI:
            return Key::RightMeta;
        case SDL_SCANCODE_CAPSLOCK:
            return Key::CapsLock;
        case SDL_SCANCODE_GRAVE:
            return Key::Backquote;
        case SDL_SCANCODE_MINUS:
            return Key::Minus;
        case SDL_SCANCODE_EQUALS:
            return Key::Equals;
        case SDL_SCANCODE_LEFTBRACKET:
            return Key::LeftBracket;
        case SDL_SCANCODE_RIGHTBRACKET:
            return Key::RightBracket;
        case SDL_SCANCODE_BACKSLASH:
            return Key::Backslash;
        case SDL_SCANCODE_SEMICOLON:
            return Key::Semicolon;
        case SDL_SCANCODE_APOSTROPHE:
            return Key::Quote;
        case SDL_SCANCODE_COMMA:
            return Key::Comma;
        case SDL_SCANCODE_PERIOD:
            return Key::Period;
        case SDL_SCANCODE_SLASH:
            return Key::Slash;
        case SDL_SCANCODE_KP_0:
            return Key::Numpad0;
        case SDL_SCANCODE_KP_ENTER:
            return Key::NumpadEnter;
        case SDL_SCANCODE_KP_PLUS:
            return Key::NumpadPlus;
        case SDL_SCANCODE_KP_MINUS:
            return Key::NumpadMinus;
        case SDL_SCANCODE_KP_MULTIPLY:
            return Key::NumpadMultiply;
        case SDL_SCANCODE_KP_DIVIDE:
            return Key::NumpadDivide;
        case SDL_SCANCODE_KP_PERIOD:
            return Key::NumpadPeriod;
        default:
            return Key::None;
    }
}

// The given size becomes the view and stays so when there is no window. With one, refreshSize()
// replaces it by the measured size. Either way RawInput knows the screen size before the first
// event is pumped.
EventPump::EventPump(World& world, SDL_Window* window, Vec2 headlessSize)
    : world_(&world), window_(window), view_(headlessSize) {
    // Long IME compositions arrive whole instead of cut at 32 bytes.
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    // Text events are on from the start when there is a window; headless, text input is not
    // started.
    if (window_ != nullptr) SDL_StartTextInput();
    refreshSize(RawInput::of(world));
}

// Closing devices needs SDL's controller and joystick subsystems still running, so the pump must
// go before they are shut down.
EventPump::~EventPump() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
    for (auto& [id, stick] : sticks_) SDL_JoystickClose(stick);
}

// Measures the window both in its own units and in pixels, and derives the scale between them.
// Without a window the stored view is just passed on.
void EventPump::refreshSize(RawInput& input) {
    if (window_ != nullptr) {
        int ww = 0, wh = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        // The renderer's output size is what drawing really uses, so it is preferred over the
        // window's pixel size.
        if (SDL_Renderer* r = SDL_GetRenderer(window_); r != nullptr) {
            SDL_GetRendererOutputSize(r, &dw, &dh);
        } else {
            SDL_GetWindowSizeInPixels(window_, &dw, &dh);
        }
        // If any size is zero the previous scale and view are kept, which also avoids dividing by
        // zero.
        if (ww > 0 && wh > 0 && dw > 0 && dh > 0) {
            // A window 1280 units wide with 2560 pixels gives a scale of 2, so a mouse at x = 100
            // is reported at 200.
            scale_ = {static_cast<float>(dw) / static_cast<float>(ww),
                      static_cast<float>(dh) / static_cast<float>(wh)};
            view_ = {static_cast<float>(dw), static_cast<float>(dh)};
        }
    }
    input.setScreenSize(view_);
}

void EventPump::setHeadlessSize(Vec2 size, RawInput& input) {
    // With a window, its measured size decides and the given one is ignored.
    if (window_ != nullptr) return;
    view_ = size;
    refreshSize(input);
}

// Posts an up event for every key still recorded as down, then forgets them, so a second call
// without new presses posts nothing.
void EventPump::releaseKeys(RawInput& input) {
    for (Key k : down_) input.post(raw::KeyEvent{k, false});
    down_.clear();
}

// Runs until the queue is empty, so events are posted in the order SDL delivers them.
void EventPump::pump(RawInput& input) {
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) handle(e, input);
}

// The device index is good only for opening; later events carry the instance id, which is why
// pads_ uses that as its key.
void EventPump::openController(int deviceIndex, RawInput& input) {
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (pad == nullptr) {
        log::warning(std::string("a game controller could not be opened: ") + SDL_GetError());
        return;
    }
    const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    if (pads_.count(id) != 0) {
        // SDL counts how often a controller is opened, so closing this extra handle leaves the
        // stored one usable.
        SDL_GameControllerClose(pad);  // already open: SDL reports pads present at start twice
        return;
    }
    pads_[id] = pad;
    const char* name = SDL_GameControllerName(pad);
    log::info(std::string("game controller connected: ") + (name != nullptr ? name : "unnamed"));
    input.post(raw::GamepadConnectEvent{id, true});
}

// Follows the same steps as openController(), for devices that SDL has no controller mapping for.
void EventPump::openJoystick(int deviceIndex, RawInput& input) {
    if (SDL_IsGameController(deviceIndex)) return;  // reported as a controller
    SDL_Joystick* stick = SDL_JoystickOpen(deviceIndex);
    if (stick == nullptr) {
        log::warning(std::string("a joystick could not be opened: ") + SDL_GetError());
        return;
    }
    const int id = SDL_JoystickInstanceID(stick);
    // A stick that is already stored was announced before; only the extra open is undone and no
    // second connect is posted.
    if (sticks_.count(id) != 0) {
        SDL_JoystickClose(stick);
        return;
    }
    sticks_[id] = stick;
    input.post(raw::JoystickEvent{id, raw::JoystickEvent::Kind::Connect, 0, 0.0f});
}

// Translates one event. Unknown types, and input from unopened devices or unmapped keys and
// buttons, are dropped without a message.
void EventPump::handle(const SDL_Event& e, RawInput& input) {
    using Phase = raw::TouchEvent::Phase;
    switch (e.type) {
        case SDL_QUIT:
            world_->quit();
            break;
        case SDL_WINDOWEVENT:
            // Moving to another display can change the pixel density even when the window keeps
            // its size, so that also triggers a new measurement.
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED ||
                e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) {
                refreshSize(input);
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Keys let go while another window has focus would stay down.
                releaseKeys(input);
            }
            break;
        case SDL_RENDER_DEVICE_RESET:
            log::warning("the graphics device was reset; pictures are uploaded again");
            // Textures did not survive the reset, so the cached ones are dropped. The world may
            // have no render system, hence the check.
            if (auto* render = RenderSystem::of(*world_)) render->textures().clear();
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const Key k = keyFromScancode(e.key.keysym.scancode);
            // Unmapped keys stop here and never enter the set of held keys.
            if (k == Key::None) break;
            const bool down = e.type == SDL_KEYDOWN;
            if (down) {
                // A set, so repeated downs of a held key leave one entry and it gets one release
                // on focus loss.
                down_.insert(k);
            } else {
                down_.erase(k);
            }
            // Repeats come through as further downs: state stays, editors see them.
            input.post(raw::KeyEvent{k, down});
            break;
        }
        case SDL_TEXTINPUT:
            // Committed text ends a composition. The empty composition is posted first, so the
            // unfinished text is cleared before the final text arrives.
            if (composing_) {
                composing_ = false;
                input.post(raw::CompositionEvent{"", 0});
            }
            input.post(raw::TextEvent{e.text.text});
            break;
        case SDL_TEXTEDITING:
            // Empty editing text means the composition was cancelled or finished, so no clearing
            // event is owed when text arrives later.
            composing_ = e.edit.text[0] != '\0';
            input.post(raw::CompositionEvent{e.edit.text, e.edit.start});
            break;
        case SDL_TEXTEDITING_EXT: {
            // The extended event hands over a heap buffer that the receiver must free. The text is
            // copied first because it is still needed afterwards.
            const std::string text = e.editExt.text != nullptr ? e.editExt.text : "";
            SDL_free(e.editExt.text);
            composing_ = !text.empty();
            input.post(raw::CompositionEvent{text, e.editExt.start});
            break;
        }
        case SDL_MOUSEMOTION:
            // Mouse events that SDL makes out of touches are skipped, since the finger events
            // already report them.
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            input.post(raw::MouseMoveEvent{
                {static_cast<float>(e.motion.x) * scale_.x, static_cast<float>(e.motion.y) * scale_.y}});
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            MouseButton b;
            if (e.button.button == SDL_BUTTON_LEFT) {
                b = MouseButton::Left;
            } else if (e.button.button == SDL_BUTTON_RIGHT) {
                b = MouseButton::Right;
            } else if (e.button.button == SDL_BUTTON_MIDDLE) {
                b = MouseButton::Middle;
            } else {
                // Other buttons, such as the side ones, have no counterpart here; this leaves the
                // whole case without posting.
                break;
            }
            input.post(raw::MouseButtonEvent{
                b,
                e.type == SDL_MOUSEBUTTONDOWN,
                {static_cast<float>(e.button.x) * scale_.x, static_cast<float>(e.button.y) * scale_.y}});
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // With a flipped wheel (natural scrolling) SDL reports opposite signs, and multiplying
            // by -1 undoes that: a y of -1 becomes 1. The precise values keep fractions of a
            // notch.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            input.post(raw::ScrollEvent{{e.wheel.preciseX * flip, e.wheel.preciseY * flip}});
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // The reverse of the mouse check: touches that SDL makes out of the mouse are skipped.
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            const Phase phase = e.type == SDL_FINGERDOWN ? Phase::Down
                                : e.type == SDL_FINGERUP ? Phase::Up
                                                         : Phase::Move;
            // SDL gives finger positions as fractions of the window, so they are multiplied by the
            // view size, not by the scale: 0.25 in a 1280-pixel-wide view is 320.
            input.post(
                raw::TouchEvent{fingerId(e.tfinger), phase, {e.tfinger.x * view_.x, e.tfinger.y * view_.y}});
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // Here which is a device index; in the other controller events it is an instance id.
            // The joystick events below differ in the same way.
            openController(e.cdevice.which, input);
            break;
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = pads_.find(e.cdevice.which);
            // A controller that failed to open was never announced, so its removal is not
            // announced either.
            if (it == pads_.end()) break;
            SDL_GameControllerClose(it->second);
            pads_.erase(it);
            input.post(raw::GamepadConnectEvent{e.cdevice.which, false});
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const GamepadButton b = padButton(e.cbutton.button);
            if (b == GamepadButton::Count || pads_.count(e.cbutton.which) == 0) break;
            input.post(raw::GamepadButtonEvent{e.cbutton.which, b, e.type == SDL_CONTROLLERBUTTONDOWN});
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            if (pads_.count(e.caxis.which) == 0) break;
            const float v = axisValue(e.caxis.value);
            GamepadAxis a;
            // Sticks keep the full range of -1 to 1. Only the vertical axes and the triggers
            // change the value below.
            float value = v;
            switch (e.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX:
                    a = GamepadAxis::LeftX;
                    break;
                case SDL_CONTROLLER_AXIS_LEFTY:
                    // SDL counts downwards as positive, so the sign is turned: a stick pushed
                    // fully up reads -1 and is posted as 1.
                    a = GamepadAxis::LeftY, value = -v;
                    break;  // up is positive
                case SDL_CONTROLLER_AXIS_RIGHTX:
                    a = GamepadAxis::RightX;
                    break;
                case SDL_CONTROLLER_AXIS_RIGHTY:
                    a = GamepadAxis::RightY, value = -v;
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
                    // Triggers run from 0 to 1, so anything below zero is cut off.
                    a = GamepadAxis::LeftTrigger, value = std::max(v, 0.0f);
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
                    a = GamepadAxis::RightTrigger, value = std::max(v, 0.0f);
                    break;
                default:
                    // Leaves the function, because a break would only end the inner switch and go
                    // on to post an axis that was never set.
                    return;
            }
            input.post(raw::GamepadAxisEvent{e.caxis.which, a, value});
            break;
        }
        case SDL_JOYDEVICEADDED:
            openJoystick(e.jdevice.which, input);
            break;
        case SDL_JOYDEVICEREMOVED: {
            auto it = sticks_.find(e.jdevice.which);
            // SDL also sends joystick removals for controllers. Those are not in sticks_, so they
            // are left to the controller case above.
            if (it == sticks_.end()) break;
            SDL_JoystickClose(it->second);
            sticks_.erase(it);
            input.post(raw::JoystickEvent{e.jdevice.which, raw::JoystickEvent::Kind::Disconnect, 0, 0.0f});
            break;
        }
        case SDL_JOYAXISMOTION:
            if (sticks_.count(e.jaxis.which) == 0) break;  // game controllers report through their own events
            // A plain joystick has no known layout, so its own axis number is passed on and no
            // direction is turned.
            input.post(raw::JoystickEvent{e.jaxis.which, raw::JoystickEvent::Kind::Axis, e.jaxis.axis,
                                          axisValue(e.jaxis.value)});
            break;
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            if (sticks_.count(e.jbutton.which) == 0) break;
            // Joystick events carry one float for every kind of input, so a button is sent as 1
            // for down and 0 for up.
            input.post(raw::JoystickEvent{e.jbutton.which, raw::JoystickEvent::Kind::Button, e.jbutton.button,
                                          e.type == SDL_JOYBUTTONDOWN ? 1.0f : 0.0f});
            break;
        case SDL_JOYHATMOTION:
            if (sticks_.count(e.jhat.which) == 0) break;
            // The value is SDL's set of direction bits stored as a float: up is 1 and right is 2,
            // so up and right together give 3. Centred is 0.
            input.post(raw::JoystickEvent{e.jhat.which, raw::JoystickEvent::Kind::Hat, e.jhat.hat,
                                          static_cast<float>(e.jhat.value)});
            break;
        default:
            break;
    }
}

}  // namespace engine::sdl
