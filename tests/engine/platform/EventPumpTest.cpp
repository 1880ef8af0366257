/*
 * Pushes events into SDL's own queue and checks what a world frame turns them into on RawInput.
 * SetUp() installs a headless, silent presentation of 320 by 180 pixels and keeps a pointer to its
 * input; tests then push events, call frame() and read the state. Held keys and buttons last
 * across frames, while new presses and text last for one, so the number of frame() calls between
 * steps matters.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/Presentation.h"

using namespace engine;

namespace {

class Pump : public ::testing::Test {
protected:
    void SetUp() override {
        PresentationOptions o;
        o.headless = true;
        o.width = 320;
        o.height = 180;
        o.audio = false;
        p = installPresentation(world, o);
        // A fatal failure in SetUp() keeps the test body from running, so no test goes on without
        // a presentation.
        ASSERT_TRUE(p);
        input = p.input;
    }

    void frame() { world.frame(1.0f / 60.0f); }

    // SDL_PushEvent copies the event and returns 1 when it was queued; 0 means filtered out, and
    // negative is an error.
    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    static void key(SDL_Scancode sc, bool down, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = sc;
        e.key.repeat = repeat ? 1 : 0;
        push(e);
    }

    // Members are destroyed in reverse, so the presentation goes before the world it was installed
    // in.
    World world;
    Presentation p;
    RawInput* input = nullptr;
};

}  // namespace

TEST_F(Pump, KeysComeFromTheEventsThemselves) {
    key(SDL_SCANCODE_A, true);
    frame();
    EXPECT_TRUE(input->keyDown(Key::A));
    EXPECT_TRUE(input->keyPressedThisFrame(Key::A));

    frame();  // held, no new events
    EXPECT_TRUE(input->keyDown(Key::A));
    EXPECT_FALSE(input->keyPressedThisFrame(Key::A));

    // A repeat is another down in the frame's events but not a new press.
    key(SDL_SCANCODE_A, true, true);
    frame();
    EXPECT_FALSE(input->keyPressedThisFrame(Key::A));
    ASSERT_EQ(input->events().size(), 1u);
    EXPECT_TRUE(std::holds_alternative<raw::KeyEvent>(input->events()[0]));

    key(SDL_SCANCODE_A, false);
    frame();
    EXPECT_FALSE(input->keyDown(Key::A));
    EXPECT_TRUE(input->keyReleasedThisFrame(Key::A));
}

TEST_F(Pump, LosingFocusLetsGoOfHeldKeys) {
    key(SDL_SCANCODE_SPACE, true);
    key(SDL_SCANCODE_LEFT, true);
    frame();
    ASSERT_TRUE(input->keyDown(Key::Space));
    // No key-up is pushed; losing focus alone has to release both keys.
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    push(e);
    frame();
    EXPECT_FALSE(input->keyDown(Key::Space));
    EXPECT_FALSE(input->keyDown(Key::LeftArrow));
}

TEST_F(Pump, ScancodesMapToEngineKeys) {
    struct Case {
        SDL_Scancode sc;
        Key key;
    };
    // SDL numbers 0 after 9 in both the top row and the keypad, so the zeros are checked beside
    // the ones.
    const Case cases[] = {
        {SDL_SCANCODE_A, Key::A},
        {SDL_SCANCODE_Z, Key::Z},
        {SDL_SCANCODE_1, Key::Digit1},
        {SDL_SCANCODE_9, Key::Digit9},
        {SDL_SCANCODE_0, Key::Digit0},
        {SDL_SCANCODE_RETURN, Key::Enter},
        {SDL_SCANCODE_F12, Key::F12},
        {SDL_SCANCODE_KP_1, Key::Numpad1},
        {SDL_SCANCODE_KP_0, Key::Numpad0},
        {SDL_SCANCODE_UP, Key::UpArrow},
        {SDL_SCANCODE_RSHIFT, Key::RightShift},
        {SDL_SCANCODE_APOSTROPHE, Key::Quote},
    };
    for (const Case& c : cases) key(c.sc, true);
    key(SDL_SCANCODE_VOLUMEUP, true);  // no engine name: not passed on
    frame();
    for (const Case& c : cases) EXPECT_TRUE(input->keyDown(c.key)) << c.sc;
    EXPECT_EQ(input->events().size(), std::size(cases));
}

TEST_F(Pump, MouseAndWheel) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 100;
    e.motion.y = 50;
    push(e);
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 110;
    e.button.y = 60;
    push(e);
    e = {};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.preciseY = 2.0f;
    push(e);
    frame();
    // The press carries its own position, which replaces the (100, 50) of the motion before it.
    EXPECT_EQ(input->mousePosition(), (Vec2{110, 60}));
    EXPECT_TRUE(input->mouseButton(MouseButton::Left));
    EXPECT_EQ(input->scrollDelta(), (Vec2{0, 2}));

    // Mouse events that SDL makes up from touches are left out: the touch itself counts.
    e = {};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.which = SDL_TOUCH_MOUSEID;
    e.button.button = SDL_BUTTON_LEFT;
    push(e);
    frame();
    EXPECT_TRUE(input->mouseButton(MouseButton::Left));

    // The same event from a real mouse does release the button, so the source alone made the
    // difference.
    e.button.which = 0;
    push(e);
    frame();
    EXPECT_FALSE(input->mouseButton(MouseButton::Left));
}

TEST_F(Pump, TouchesArriveInViewPixels) {
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = 7;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.25f;
    push(e);
    frame();
    ASSERT_EQ(input->touches().size(), 1u);
    // SDL gives finger positions as shares of the window: 0.5 * 320 = 160 and 0.25 * 180 = 45.
    EXPECT_EQ(input->touches()[0].position, (Vec2{160, 45}));
    EXPECT_TRUE(input->touches()[0].began);
    EXPECT_NE(input->touches()[0].finger, -1);  // never the mouse's pointer id

    e.type = SDL_FINGERUP;
    push(e);
    frame();
    ASSERT_EQ(input->touches().size(), 1u);
    // A lifted touch stays listed for the frame in which it ended.
    EXPECT_TRUE(input->touches()[0].ended);
    EXPECT_EQ(input->screenSize(), (Vec2{320, 180}));
}

TEST_F(Pump, TextAndImeComposition) {
    SDL_Event e{};
    e.type = SDL_TEXTEDITING;
    SDL_strlcpy(e.edit.text, "ni", sizeof e.edit.text);
    e.edit.start = 2;
    push(e);
    frame();
    EXPECT_EQ(input->composition(), "ni");
    EXPECT_EQ(input->compositionCursor(), 2);
    // Unfinished composition is kept apart from typed text.
    EXPECT_EQ(input->textThisFrame(), "");

    e = {};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, "你", sizeof e.text.text);
    push(e);
    frame();
    EXPECT_EQ(input->textThisFrame(), "你");
    EXPECT_EQ(input->composition(), "");  // committing ends the composition
    frame();
    EXPECT_EQ(input->textThisFrame(), "");
}

TEST_F(Pump, QuitEndsTheRun) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    push(e);
    // Queued but not yet read: quitting takes effect only when a frame handles the event.
    EXPECT_TRUE(world.isRunning());
    frame();
    EXPECT_FALSE(world.isRunning());
}

TEST_F(Pump, GameControllersConnectPressAndLeave) {
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    // This frame opens the new device; SDL_JoystickFromInstanceID finds only joysticks that are
    // open.
    frame();
    ASSERT_EQ(input->gamepads().size(), 1u);
    // The engine's device number is SDL's instance id, not the index used to attach and detach.
    const int id = input->gamepads()[0].device;
    SDL_Joystick* stick = SDL_JoystickFromInstanceID(id);
    ASSERT_NE(stick, nullptr);

    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, -32768);  // stick pushed up
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    // Virtual inputs take effect at the next joystick update, which the frame brings.
    frame();
    ASSERT_EQ(input->gamepads().size(), 1u);
    EXPECT_TRUE(input->gamepads()[0].button(GamepadButton::South));
    EXPECT_FALSE(input->gamepads()[0].button(GamepadButton::East));
    // SDL's Y axis points down and reaches -32768 but only 32767, so the value is flipped and the
    // longer end must still give 1.
    EXPECT_FLOAT_EQ(input->gamepads()[0].axis(GamepadAxis::LeftY), 1.0f);
    EXPECT_FLOAT_EQ(input->gamepads()[0].axis(GamepadAxis::RightTrigger), 1.0f);
    EXPECT_TRUE(input->joysticks().empty());  // a pad is not also a plain joystick

    SDL_JoystickDetachVirtual(index);
    frame();
    EXPECT_TRUE(input->gamepads().empty());
}
