#pragma once

#include <array>
#include <bitset>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Keys.h"
#include "engine/scene/World.h"

namespace engine {

// Screen positions are in drawable pixels (the pixels the renderer draws), origin at the
// top-left corner, y growing downwards.

enum class MouseButton : std::uint8_t { Left = 0, Right = 1, Middle = 2 };

enum class GamepadButton : std::uint8_t {
    South,
    East,
    West,
    North,
    LeftShoulder,
    RightShoulder,
    LeftStickPress,
    RightStickPress,
    Start,
    Select,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count
};

// Axes in [-1, 1] (triggers in [0, 1]); stick y is positive upwards.
enum class GamepadAxis : std::uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

namespace raw {
struct KeyEvent {
    Key key;
    bool down;
};
struct TextEvent {
    std::string text;  // committed UTF-8 text
};
struct CompositionEvent {
    std::string text;  // IME text being composed; empty when composition ends
    int cursor = 0;
};
struct MouseMoveEvent {
    Vec2 position;
};
struct MouseButtonEvent {
    MouseButton button;
    bool down;
    Vec2 position;
};
struct ScrollEvent {
    Vec2 delta;
};
struct TouchEvent {
    std::int64_t finger;  // stable id while the finger is down
    enum class Phase : std::uint8_t { Down, Move, Up } phase;
    Vec2 position;
};
struct GamepadConnectEvent {
    int device;  // stable id of the pad
    bool connected;
};
struct GamepadButtonEvent {
    int device;
    GamepadButton button;
    bool down;
};
struct GamepadAxisEvent {
    int device;
    GamepadAxis axis;
    float value;
};
struct JoystickEvent {
    int device;
    enum class Kind : std::uint8_t { Connect, Disconnect, Axis, Button, Hat } kind;
    int index = 0;  // axis, button or hat number
    // Axis value in [-1, 1] as the device reports it (axis 1, the stick's y,
    // grows downwards), button 0/1, hat as a bit mask (1 up, 2 right, 4 down, 8 left).
    float value = 0;
};
}  // namespace raw

using RawEvent =
    std::variant<raw::KeyEvent, raw::TextEvent, raw::CompositionEvent, raw::MouseMoveEvent,
                 raw::MouseButtonEvent, raw::ScrollEvent, raw::TouchEvent, raw::GamepadConnectEvent,
                 raw::GamepadButtonEvent, raw::GamepadAxisEvent, raw::JoystickEvent>;

struct TouchPoint {
    std::int64_t finger = 0;
    Vec2 position;
    Vec2 startPosition;
    bool began = false;  // went down this frame
    bool ended = false;  // went up this frame (kept for that frame only)
};

struct GamepadState {
    int device = -1;
    std::bitset<static_cast<std::size_t>(GamepadButton::Count)> buttons;
    std::array<float, static_cast<std::size_t>(GamepadAxis::Count)> axes{};
    bool button(GamepadButton b) const { return buttons.test(static_cast<std::size_t>(b)); }
    float axis(GamepadAxis a) const { return axes[static_cast<std::size_t>(a)]; }
};

struct JoystickState {
    int device = -1;
    std::vector<float> axes;
    std::vector<bool> buttons;
    std::vector<int> hats;
};

// The raw state of every input device, rebuilt once per frame in the input
// phase from the events of that frame. Platform backends and tests feed it
// events; the input-action service, the interface and pointer routing read it.
// It must be the first input system added to the world.
class RawInput final : public EngineSystem {
public:
    // The one of the current world, created on first use.
    static RawInput& of(World& world);

    // Queues an event for the next input phase (tests and backends).
    void post(RawEvent event);
    // A source is asked for its events at the start of every input phase
    // (the SDL backend pumps its queue here).
    void addSource(std::function<void(RawInput&)> source);

    void onInput(World& world) override;

    // Events of this frame, in arrival order.
    const std::vector<RawEvent>& events() const { return frameEvents_; }

    bool keyDown(Key k) const { return keys_.test(index(k)); }
    bool keyPressedThisFrame(Key k) const { return pressed_.test(index(k)); }
    bool keyReleasedThisFrame(Key k) const { return released_.test(index(k)); }
    bool anyKeyDown() const { return keys_.any(); }

    const std::string& textThisFrame() const { return text_; }
    const std::string& composition() const { return composition_; }
    int compositionCursor() const { return compositionCursor_; }

    bool mousePresent() const { return mousePresent_; }
    Vec2 mousePosition() const { return mousePosition_; }
    Vec2 mouseDelta() const { return mouseDelta_; }
    Vec2 scrollDelta() const { return scroll_; }
    bool mouseButton(MouseButton b) const { return mouseButtons_[static_cast<std::size_t>(b)]; }

    // Fingers down this frame plus those lifted this frame (ended = true).
    const std::vector<TouchPoint>& touches() const { return touches_; }
    const std::vector<GamepadState>& gamepads() const { return gamepads_; }
    const std::vector<JoystickState>& joysticks() const { return joysticks_; }

    // The view size in pixels, set by the backend; used to map to world and canvas.
    Vec2 screenSize() const { return screenSize_; }
    void setScreenSize(Vec2 size) { screenSize_ = size; }

private:
    static std::size_t index(Key k) { return static_cast<std::size_t>(k); }
    void apply(const RawEvent& e);
    GamepadState& pad(int device);
    JoystickState& stick(int device);

    std::vector<std::function<void(RawInput&)>> sources_;
    std::vector<RawEvent> queue_;
    std::vector<RawEvent> frameEvents_;
    std::bitset<static_cast<std::size_t>(Key::Count)> keys_, pressed_, released_;
    std::string text_;
    std::string composition_;
    int compositionCursor_ = 0;
    bool mousePresent_ = false;
    Vec2 mousePosition_;
    Vec2 mouseDelta_;
    Vec2 scroll_;
    std::array<bool, 3> mouseButtons_{};
    std::vector<TouchPoint> touches_;
    std::vector<GamepadState> gamepads_;
    std::vector<JoystickState> joysticks_;
    Vec2 screenSize_{1280, 720};
};

}  // namespace engine
