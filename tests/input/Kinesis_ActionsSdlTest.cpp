/*
 * Pushes SDL events and virtual controller input through the backend and checks what the game's
 * action set reports at the far end. Each test changes the SDL state, runs a frame so that the
 * backend picks the change up, then compares the phase log and the value of Move. The log is
 * emptied by each take, so a comparison covers just the phases since the one before it.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "InputTestSupport.h"
#include "Kinesis_Actions.h"
#include "engine/platform/Presentation.h"

using namespace engine;
using input_test::PhaseLog;
using input_test::Phases;
using kinesis::Kinesis_Actions;

namespace {

// The game's action set fed by the SDL backend, headless.
class ThroughSdl : public ::testing::Test {
protected:
    void SetUp() override {
        PresentationOptions o;
        o.headless = true;
        o.width = 320;
        o.height = 180;
        o.audio = false;
        // A failed install leaves SetUp here and gtest then skips the test body, so the null
        // kinesis pointer is not used.
        ASSERT_TRUE(installPresentation(world, o));
        InputActionSystem::of(world);
        kinesis = std::make_unique<Kinesis_Actions>();
        // Just these two are watched; other actions driven by the same input stay out of the exact
        // comparisons.
        log.watch(kinesis->GamePlay().Move());
        log.watch(kinesis->GamePlay().Jump());
        kinesis->Enable();
    }

    void frame() { world.frame(1.0f / 60.0f); }
    Vec2 move() const { return kinesis->GamePlay().Move().readValue<Vec2>(); }
    static void key(SDL_Scancode sc, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = sc;
        // SDL_PushEvent returns 1 when queued, 0 when a filter dropped the event and a negative
        // value on error.
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    World world;
    std::unique_ptr<Kinesis_Actions> kinesis;
    PhaseLog log;
};

}  // namespace

TEST_F(ThroughSdl, AKeyEventReachesMove) {
    key(SDL_SCANCODE_D, true);
    frame();
    EXPECT_EQ(log.take(), (Phases{"Move:started", "Move:performed"}));
    EXPECT_EQ(move(), (Vec2{1, 0}));
    key(SDL_SCANCODE_D, false);
    frame();
    EXPECT_EQ(log.take(), (Phases{"Move:cancelled"}));
    EXPECT_EQ(move(), (Vec2{}));
}

TEST_F(ThroughSdl, AVirtualGameControllersLeftStickReachesMove) {
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    frame();
    const InputDevicePtr pad = InputActionSystem::of(world).findDevice("Gamepad");
    ASSERT_TRUE(pad);
    // SDL finds a joystick by instance id just while it is open, so the frame above has to run
    // first.
    SDL_Joystick* stick = SDL_JoystickFromInstanceID(pad->deviceId());
    ASSERT_NE(stick, nullptr);

    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    frame();
    EXPECT_EQ(log.take(), (Phases{"Move:started", "Move:performed"}));
    EXPECT_EQ(move(), (Vec2{1, 0}));
    ASSERT_NE(kinesis->GamePlay().Move().activeControl(), nullptr);
    EXPECT_EQ(kinesis->GamePlay().Move().activeControl()->path(), "/Gamepad/leftStick");

    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 0);
    // SDL's Y axis grows downward, so the lowest raw value reads as +1 in Move.
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, -32768);  // pushed up
    frame();
    EXPECT_EQ(move(), (Vec2{0, 1}));
    // The events come in order: the stick passes through the centre on the way.
    EXPECT_EQ(log.take(), (Phases{"Move:cancelled", "Move:started", "Move:performed"}));

    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
    frame();
    EXPECT_EQ(log.take(), (Phases{"Jump:started", "Jump:performed"}));

    // Unplugged while held: what it drove is cancelled.
    SDL_JoystickDetachVirtual(index);
    frame();
    EXPECT_EQ(log.take(), (Phases{"Move:cancelled", "Jump:cancelled"}));
    EXPECT_EQ(move(), (Vec2{}));
}
