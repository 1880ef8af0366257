/*
 * Checks the game's action set without a real device backend: raw events are posted into a test
 * world, a frame is run, and the phases, values and resolved controls are compared. The first
 * group of tests covers what each kind of device does to the actions, including binding masks and
 * disabling. The second covers the wrapper around the set: its map views, callback registries,
 * cached control schemes, disposal and device filter. Posted input takes effect in the next frame,
 * while masks, device filters and disabling show at once.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "InputTestSupport.h"
#include "Kinesis_Actions.h"

using namespace engine;
using input_test::InputWorld;
using input_test::PhaseLog;
using input_test::Phases;
using kinesis::Kinesis_Actions;

namespace {

// Lists the controls an action is bound to right now, in resolution order. Tests compare whole
// lists, so a changed order fails as well as a missing control.
std::vector<std::string> controlPaths(const InputAction& a) {
    std::vector<std::string> out;
    for (const InputControl* c : a.controls()) out.push_back(c->path());
    return out;
}

// An enabled action set with all its actions watched. The InputWorld base is constructed before
// the set and destroyed after it, so the input system outlives the actions that use it.
struct Fixture : InputWorld {
    Kinesis_Actions kinesis;
    PhaseLog log;
    Fixture() {
        for (InputAction* a : kinesis) log.watch(*a);
        kinesis.Enable();
    }
    Vec2 move() { return kinesis.GamePlay().Move().readValue<Vec2>(); }
    // The position is the same for press and release, so a click involves no pointer movement.
    void mouse(MouseButton b, bool down) { post(raw::MouseButtonEvent{b, down, {10, 10}}); }
};

// Counts subscriptions of one callback object over a map's actions.
std::size_t subscriptions(InputActionMap& map, const void* object) {
    std::size_t n = 0;
    for (InputAction* a : map.actions()) {
        // Counts all three phases, so an object subscribed once to everything scores three per
        // action.
        n += a->started.count(object) + a->performed.count(object) + a->cancelled.count(object);
    }
    return n;
}

// Notes each callback as name and phase, in call order. The phase text comes from toString and is
// capitalised, as in "Jump:Started", unlike the lower-case entries of PhaseLog.
struct GamePlayRecorder final : Kinesis_Actions::IGamePlayActions {
    std::vector<std::string> seen;
    void note(const char* what, const Kinesis_Actions::CallbackContext& c) {
        seen.push_back(std::string(what) + ":" + toString(c.phase()));
    }
    void OnMove(const Kinesis_Actions::CallbackContext& c) override { note("Move", c); }
    void OnLook(const Kinesis_Actions::CallbackContext& c) override { note("Look", c); }
    void OnAttack(const Kinesis_Actions::CallbackContext& c) override { note("Attack", c); }
    void OnInteract(const Kinesis_Actions::CallbackContext& c) override { note("Interact", c); }
    void OnCrouch(const Kinesis_Actions::CallbackContext& c) override { note("Crouch", c); }
    void OnJump(const Kinesis_Actions::CallbackContext& c) override { note("Jump", c); }
    void OnPrevious(const Kinesis_Actions::CallbackContext& c) override { note("Previous", c); }
    void OnNext(const Kinesis_Actions::CallbackContext& c) override { note("Next", c); }
    void OnSprint(const Kinesis_Actions::CallbackContext& c) override { note("Sprint", c); }
    void OnY_1pan(const Kinesis_Actions::CallbackContext& c) override { note("Y_1pan", c); }
    void OnClick(const Kinesis_Actions::CallbackContext& c) override { note("Click", c); }
};

// Keeps a bare total, so a test using it can tell how many callbacks came but not which.
struct UIRecorder final : Kinesis_Actions::IUIActions {
    int calls = 0;
    void OnNavigate(const Kinesis_Actions::CallbackContext&) override { ++calls; }
    void OnSubmit(const Kinesis_Actions::CallbackContext&) override { ++calls; }
    void OnCancel(const Kinesis_Actions::CallbackContext&) override { ++calls; }
    void OnPoint(const Kinesis_Actions::CallbackContext&) override { ++calls; }
    void OnClick(const Kinesis_Actions::CallbackContext&) override { ++calls; }
    void OnRightClick(const Kinesis_Actions::CallbackContext&) override { ++calls; }
    void OnMiddleClick(const Kinesis_Actions::CallbackContext&) override { ++calls; }
    void OnScrollWheel(const Kinesis_Actions::CallbackContext&) override { ++calls; }
    void OnTrackedDevicePosition(const Kinesis_Actions::CallbackContext&) override { ++calls; }
    void OnTrackedDeviceOrientation(const Kinesis_Actions::CallbackContext&) override { ++calls; }
};

}  // namespace

// ---- values and phases ----

TEST(KinesisActionValues, KeyboardCompositeOfMove) {
    // Opposite keys cancel, two keys for the same direction count once, and diagonals are scaled
    // to length 1. W with D gives (1, 1), divided by the square root of 2: 0.707107 on both axes.
    // A, D and UpArrow leave (0, 1), since the horizontal pair cancels before scaling.
    const struct {
        std::vector<Key> keys;
        Vec2 expected;
    } cases[] = {
        {{Key::W, Key::D}, {0.707107f, 0.707107f}},
        {{Key::W, Key::S}, {0, 0}},
        {{Key::LeftArrow}, {-1, 0}},
        {{Key::W, Key::UpArrow}, {0, 1}},
        {{Key::A, Key::DownArrow}, {-0.707107f, -0.707107f}},
        {{Key::A, Key::D, Key::UpArrow}, {0, 1}},
    };
    for (const auto& c : cases) {
        // A new fixture for each case, so keys held in one case don't leak into the next.
        Fixture f;
        for (Key k : c.keys) f.key(k, true);
        f.frame();
        EXPECT_NEAR(f.move().x, c.expected.x, 1e-6f) << keyName(c.keys[0]);
        EXPECT_NEAR(f.move().y, c.expected.y, 1e-6f) << keyName(c.keys[0]);
    }
}

TEST(KinesisActionValues, SpaceStartsJumpAndY_1panThenReleaseCancels) {
    Fixture f;
    f.key(Key::Space, true);
    f.frame();
    // An exact comparison over all watched actions: it also proves that Space drives nothing else
    // in either map.
    EXPECT_EQ(f.log.take(), (Phases{"Jump:started", "Jump:performed", "Y_1pan:started", "Y_1pan:performed"}));
    f.key(Key::Space, false);
    f.frame();
    EXPECT_EQ(f.log.take(), (Phases{"Jump:cancelled", "Y_1pan:cancelled"}));
}

TEST(KinesisActionValues, LeftMouseButtonAndPress) {
    Fixture f;
    f.mouse(MouseButton::Left, true);
    f.frame();
    // One press drives several actions in both maps, so the test looks for single entries and
    // leaves their order open. "Click" in the log doesn't tell which map it came from; the checks
    // on the UI action below settle that.
    const Phases seen = f.log.take();
    for (const char* p : {"Attack:started", "Attack:performed", "Click:started", "Click:performed",
                          "Y_1pan:started", "Y_1pan:performed"}) {
        EXPECT_NE(std::find(seen.begin(), seen.end(), p), seen.end()) << p;
    }
    // The UI Click passes the button through; the GamePlay Click is the other action of that name.
    EXPECT_TRUE(f.kinesis.UI().Click().isPressed());
    EXPECT_EQ(f.kinesis.UI().Click().phase(), InputActionPhase::Performed);
    EXPECT_NE(&f.kinesis.UI().Click(), &f.kinesis.GamePlay().Click());
    // The left button is still down here. Attack was pressed in the frame before, so
    // wasPressedThisFrame has to be false although the button is held.
    f.mouse(MouseButton::Right, true);
    f.frame();
    EXPECT_TRUE(f.kinesis.UI().RightClick().isPressed());
    EXPECT_FALSE(f.kinesis.GamePlay().Attack().wasPressedThisFrame());
}

TEST(KinesisActionValues, TouchDrivesY_1panAndAttackButNotMoveOrJump) {
    Fixture f;
    EXPECT_EQ(controlPaths(f.kinesis.GamePlay().Y_1pan()),
              (std::vector<std::string>{"/Keyboard/space", "/Mouse/press", "/Touchscreen/press"}));
    const auto attack = controlPaths(f.kinesis.GamePlay().Attack());
    // Attack has other controls too, so just the presence of the tap is checked, not the full
    // list.
    EXPECT_NE(std::find(attack.begin(), attack.end(), "/Touchscreen/primaryTouch/tap"), attack.end());
    for (InputAction* a : {&f.kinesis.GamePlay().Move(), &f.kinesis.GamePlay().Jump()}) {
        for (const std::string& p : controlPaths(*a))
            EXPECT_EQ(p.find("Touchscreen"), std::string::npos) << p;
    }
    // The finger goes down and lifts at the same point, one frame apart, which is short enough to
    // count as a tap. Y_1pan follows the contact itself and starts at once, while Attack can't be
    // performed before the release shows that the touch was short.
    f.post(raw::TouchEvent{1, raw::TouchEvent::Phase::Down, {200, 300}});
    f.frame();
    const Phases down = f.log.take();
    EXPECT_NE(std::find(down.begin(), down.end(), "Y_1pan:started"), down.end());
    EXPECT_EQ(f.kinesis.UI().Point().readValue<Vec2>(), (Vec2{200, 300}));
    f.post(raw::TouchEvent{1, raw::TouchEvent::Phase::Up, {200, 300}});
    f.frame();
    const Phases up = f.log.take();
    EXPECT_NE(std::find(up.begin(), up.end(), "Y_1pan:cancelled"), up.end());
    EXPECT_NE(std::find(up.begin(), up.end(), "Attack:performed"), up.end());  // a quick touch taps
    // The tap is a pulse: performed in the frame of the release, cancelled in the next one without
    // further input.
    f.frame();
    EXPECT_EQ(f.log.take(), (Phases{"Attack:cancelled"}));
}

TEST(KinesisActionValues, BindingMasksOnY_1pan) {
    Fixture f;
    InputAction& pan = f.kinesis.GamePlay().Y_1pan();
    // Setting the mask resolves the controls again at once, so the paths can be read without
    // running a frame.
    f.kinesis.setBindingMask(InputBinding::maskByGroup("Keyboard&Mouse"));
    EXPECT_EQ(controlPaths(pan), (std::vector<std::string>{"/Keyboard/space", "/Mouse/press"}));
    f.post(raw::TouchEvent{1, raw::TouchEvent::Phase::Down, {5, 5}});
    f.frame();
    // The touch was posted while the mask left out the touchscreen, so the action never leaves
    // Waiting.
    EXPECT_EQ(pan.phase(), InputActionPhase::Waiting);
    // Move keeps its keyboard composite (the head has no group of its own) and loses the stick.
    EXPECT_EQ(controlPaths(f.kinesis.GamePlay().Move()).size(), 8u);

    // None of Y_1pan's bindings belongs to the Touch group, not even the one for
    // /Touchscreen/press. Under this mask the action is left with no control at all, and Space no
    // longer reaches it.
    f.kinesis.setBindingMask(f.kinesis.TouchScheme().bindingMask());
    EXPECT_TRUE(controlPaths(pan).empty());
    f.key(Key::Space, true);
    f.frame();
    EXPECT_EQ(pan.phase(), InputActionPhase::Waiting);
    EXPECT_EQ(f.kinesis.bindingMask(), InputBinding::maskByGroup("Touch"));

    InputAction* action = nullptr;
    // The search covers all bindings, whatever the current mask: the Touch mask is still set, yet
    // the mouse binding is found. The result is the zero-based index within the action, and
    // <Mouse>/press comes second, after Space.
    EXPECT_EQ(f.kinesis.FindBinding(InputBinding::maskByPath("<Mouse>/press"), action), 1);
    EXPECT_EQ(action, &pan);
}

TEST(KinesisActionValues, MoveFromPadStickJoystickAndXR) {
    Fixture f;
    f.post(raw::GamepadAxisEvent{0, GamepadAxis::LeftX, 1.0f});
    f.frame();
    EXPECT_EQ(f.move(), (Vec2{1, 0}));
    // The pad is centred in the same frame in which the joystick moves, so the joystick alone
    // decides the value. Joystick axis 1 points downward, which turns -1 into +1 for Move.
    f.post(raw::GamepadAxisEvent{0, GamepadAxis::LeftX, 0.0f});
    f.post(raw::JoystickEvent{9, raw::JoystickEvent::Kind::Axis, 1, -1.0f});  // pushed forward
    f.frame();
    EXPECT_EQ(f.move(), (Vec2{0, 1}));
    f.post(raw::JoystickEvent{9, raw::JoystickEvent::Kind::Axis, 1, 0.0f});
    const InputDevicePtr xr = f.system.addDevice("XRController");
    // The value is queued on a control of the device, so the device has to be added first. The
    // stick value arrives unscaled: -0.5 stays -0.5.
    f.system.queueValue(*xr->control("primary2DAxis"), Vec2{-0.5f, 0});
    f.frame();
    EXPECT_EQ(f.move(), (Vec2{-0.5f, 0}));
    EXPECT_EQ(f.kinesis.GamePlay().Move().activeControl()->path(), "/XRController/primary2DAxis");
}

TEST(KinesisActionValues, DisabledActionsDeliverNothingAndReadZero) {
    Fixture f;
    f.key(Key::D, true);
    f.frame();
    EXPECT_EQ(f.move(), (Vec2{1, 0}));
    f.kinesis.Disable();
    // Drops whatever disabling itself logged, so the later check for an empty log covers just the
    // new key presses.
    f.log.take();
    // D is still held; the zero comes from the disabled state, and without a frame in between.
    EXPECT_EQ(f.move(), (Vec2{}));
    f.key(Key::Space, true);
    f.key(Key::W, true);
    f.frame();
    EXPECT_TRUE(f.log.take().empty());
    EXPECT_EQ(f.move(), (Vec2{}));
    // Move takes up the held keys again on enabling (its initial-state check); Jump waits for a new press.
    f.kinesis.Enable();
    f.frame();
    EXPECT_EQ(f.log.take(), (Phases{"Move:started", "Move:performed"}));
    // D was held from before and W went down while the set was disabled. Both count after
    // enabling, so the value is the diagonal.
    EXPECT_NEAR(f.move().x, 0.707107f, 1e-6f);
    EXPECT_NEAR(f.move().y, 0.707107f, 1e-6f);
}

// ---- the wrapper ----

TEST(KinesisActionsWrapper, TwoWrappersAreIndependent) {
    // Declared before the wrappers, so it is destroyed after them.
    InputWorld w;
    Kinesis_Actions a;
    Kinesis_Actions b;
    // Both wrappers are built from the same definition but own separate assets, so an action of
    // one is foreign to the other even when the names match.
    EXPECT_NE(&a.asset(), &b.asset());
    EXPECT_FALSE(a.Contains(&b.GamePlay().Jump()));
    EXPECT_TRUE(a.Contains(&a.UI().Cancel()));
    int aJumps = 0, bJumps = 0;
    a.GamePlay().Jump().started += [&](const Kinesis_Actions::CallbackContext&) { ++aJumps; };
    b.GamePlay().Jump().started += [&](const Kinesis_Actions::CallbackContext&) { ++bJumps; };
    // Both sets have a handler for Jump, but just one set is enabled. The same key press must
    // therefore raise one counter and leave the other at 0.
    a.Enable();
    EXPECT_FALSE(b.GamePlay().enabled());
    w.key(Key::Space, true);
    w.frame();
    EXPECT_EQ(aJumps, 1);
    EXPECT_EQ(bJumps, 0);
}

TEST(KinesisActionsWrapper, EnabledFlagsPerMap) {
    InputWorld w;
    Kinesis_Actions k;
    EXPECT_FALSE(k.GamePlay().enabled());
    EXPECT_FALSE(k.UI().enabled());
    k.Enable();
    EXPECT_TRUE(k.GamePlay().enabled());
    EXPECT_TRUE(k.UI().enabled());
    // Disabling through the view affects one map; the UI map stays on.
    k.GamePlay().Disable();
    EXPECT_FALSE(k.GamePlay().enabled());
    EXPECT_TRUE(k.UI().enabled());
    InputActionMap& map = k.GamePlay();  // the conversion
    EXPECT_EQ(&map, &k.GamePlay().Get());
    // The view and the map it converts to share one enabled state, so enabling here also enables
    // the actions reached through the view.
    map.Enable();
    EXPECT_TRUE(k.GamePlay().Jump().enabled());
}

TEST(KinesisActionsWrapper, ViewsShareTheCachedActions) {
    InputWorld w;
    Kinesis_Actions k;
    const Kinesis_Actions::GamePlayActions one = k.GamePlay();
    const Kinesis_Actions::GamePlayActions two = k.GamePlay();
    EXPECT_EQ(&one.Jump(), &two.Jump());
    // The lookup by "map/action" path ignores upper and lower case.
    EXPECT_EQ(&one.Move(), k.FindAction("gameplay/move"));
    // A view holds no more than one pointer, so copies are cheap and have no state that could
    // differ.
    static_assert(sizeof(Kinesis_Actions::GamePlayActions) == sizeof(void*));
    static_assert(std::is_trivially_copyable_v<Kinesis_Actions::UIActions>);
    std::vector<std::string> all;
    for (InputAction* a : k.GetEnumerator()) all.push_back(a->actionMap().name() + "/" + a->name());
    // 11 GamePlay actions and 10 UI actions, map after map. Index 10 is thus the last of GamePlay
    // and index 11 the first of UI.
    ASSERT_EQ(all.size(), 21u);
    EXPECT_EQ(all[10], "GamePlay/Click");
    EXPECT_EQ(all[11], "UI/Navigate");

    // A handler subscribed once stays through disabling and enabling.
    int jumps = 0;
    one.Jump().started += [&](const Kinesis_Actions::CallbackContext&) { ++jumps; };
    // Each round releases the key before disabling, because Jump needs a new press to start. Three
    // rounds give three starts from a single subscription.
    for (int i = 0; i < 3; ++i) {
        k.Enable();
        w.key(Key::Space, true);
        w.frame();
        w.key(Key::Space, false);
        w.frame();
        k.Disable();
    }
    EXPECT_EQ(jumps, 3);
}

TEST(KinesisActionsWrapper, CallbackRegistries) {
    InputWorld w;
    Kinesis_Actions k;
    InputActionMap& gp = k.GamePlay();
    GamePlayRecorder first, second;
    // Subscriptions are matched by address, so the pointers are taken as the interface type that
    // is also handed to the registry.
    Kinesis_Actions::IGamePlayActions* p1 = &first;
    Kinesis_Actions::IGamePlayActions* p2 = &second;

    k.GamePlay().AddCallbacks(p1);
    k.GamePlay().AddCallbacks(p1);
    // Adding the same object twice subscribes it once: 11 actions times 3 phases is 33, not 66.
    EXPECT_EQ(subscriptions(gp, p1), 33u);
    // Null and an object that was never added are both ignored and leave existing subscriptions as
    // they are.
    k.GamePlay().AddCallbacks(nullptr);
    k.GamePlay().RemoveCallbacks(p2);  // never added
    EXPECT_EQ(subscriptions(gp, p1), 33u);

    k.Enable();
    w.key(Key::Space, true);
    w.frame();
    EXPECT_EQ(first.seen, (std::vector<std::string>{"Jump:Started", "Jump:Performed", "Y_1pan:Started",
                                                    "Y_1pan:Performed"}));

    k.GamePlay().RemoveCallbacks(p1);
    EXPECT_EQ(subscriptions(gp, p1), 0u);
    k.GamePlay().AddCallbacks(p1);  // the registry no longer holds it
    EXPECT_EQ(subscriptions(gp, p1), 33u);

    k.GamePlay().AddCallbacks(p2);
    // Replaces whatever is registered: p2 drops to 0, while p1, already registered, ends with 33
    // and not 66.
    k.GamePlay().SetCallbacks(p1);  // the only one, once
    EXPECT_EQ(subscriptions(gp, p1), 33u);
    EXPECT_EQ(subscriptions(gp, p2), 0u);
    k.GamePlay().AddCallbacks(p2);
    // Null as the only callback object means none, so both registered objects are removed. The
    // registry stays usable, as adding p2 afterwards shows.
    k.GamePlay().SetCallbacks(nullptr);
    EXPECT_EQ(subscriptions(gp, p1), 0u);
    EXPECT_EQ(subscriptions(gp, p2), 0u);
    k.GamePlay().AddCallbacks(p2);
    EXPECT_EQ(subscriptions(gp, p2), 33u);

    // Directly subscribed handlers are not the registry's to touch.
    k.GamePlay().Jump().started += [](const Kinesis_Actions::CallbackContext&) {};
    k.GamePlay().SetCallbacks(nullptr);
    // The one handler left is the lambda; SetCallbacks has removed p2 and nothing more.
    EXPECT_EQ(k.GamePlay().Jump().started.size(), 1u);

    UIRecorder ui;
    k.UI().AddCallbacks(&ui);
    InputActionMap& uiMap = k.UI();
    // 10 UI actions times 3 phases.
    EXPECT_EQ(subscriptions(uiMap, static_cast<Kinesis_Actions::IUIActions*>(&ui)), 30u);
    // The UI map was already enabled when the callbacks were added; they take effect without
    // enabling it again.
    w.key(Key::Enter, true);
    w.frame();
    EXPECT_EQ(ui.calls, 2);  // Submit started and performed
}

TEST(KinesisActionsWrapper, SchemesAreLookedUpOnce) {
    Kinesis_Actions k;
    // The counter is compared with its value after construction, so lookups made while building
    // the set don't matter.
    const std::uint64_t before = k.asset().controlSchemeLookups();
    const InputControlScheme km = k.KeyboardMouseScheme();
    EXPECT_EQ(km.name, "Keyboard&Mouse");
    EXPECT_EQ(km.bindingGroup, "Keyboard&Mouse");
    // Fatal on purpose: the next line indexes the list.
    ASSERT_EQ(km.deviceRequirements.size(), 2u);
    EXPECT_EQ(km.deviceRequirements[0].controlPath, "<Keyboard>");
    EXPECT_EQ(k.asset().controlSchemeLookups(), before + 1);
    EXPECT_EQ(k.KeyboardMouseScheme(), km);
    // The second request is answered from the cached scheme, so the counter stands still.
    EXPECT_EQ(k.asset().controlSchemeLookups(), before + 1);
    EXPECT_EQ(k.GamepadScheme().name, "Gamepad");
    EXPECT_EQ(k.TouchScheme().name, "Touch");
    EXPECT_EQ(k.JoystickScheme().name, "Joystick");
    EXPECT_EQ(k.XRScheme().name, "XR");
    // One lookup for each of the five schemes, with the repeated request for the keyboard scheme
    // adding none.
    EXPECT_EQ(k.asset().controlSchemeLookups(), before + 5);
    EXPECT_EQ(k.controlSchemes().size(), 5u);
}

TEST(KinesisActionsWrapper, DisposeDestroysTheSetAndLeavesTheRegistries) {
    InputWorld w;
    Kinesis_Actions k;
    GamePlayRecorder r;
    k.GamePlay().AddCallbacks(&r);
    k.Enable();
    // Disposal detaches the set from the input system but leaves the wrapper readable: the views
    // and the asset can still be asked for their state.
    k.Dispose();
    EXPECT_TRUE(k.asset().destroyed());
    EXPECT_FALSE(k.GamePlay().enabled());
    InputActionMap& gp = k.GamePlay();
    // The registrations survive, so the silence after the key press below comes from the detached
    // set and not from missing handlers.
    EXPECT_EQ(subscriptions(gp, static_cast<Kinesis_Actions::IGamePlayActions*>(&r)), 33u);
    EXPECT_EQ(w.system.attachedSets(), 0u);
    w.key(Key::Space, true);
    w.frame();
    EXPECT_TRUE(r.seen.empty());
}

TEST(KinesisActionsWrapper, ForwardedDeviceFilter) {
    InputWorld w;
    Kinesis_Actions k;
    k.Enable();
    k.setDevices(std::vector<InputDevicePtr>{w.system.mouse()});
    ASSERT_TRUE(k.devices());
    EXPECT_EQ(k.devices()->size(), 1u);
    // The binding for the mouse is the one that survives the filter; keyboard and touchscreen drop
    // out without a new Enable.
    EXPECT_EQ(controlPaths(k.GamePlay().Y_1pan()), (std::vector<std::string>{"/Mouse/press"}));
    // No value removes the filter altogether, which brings all three controls back.
    k.setDevices(std::nullopt);
    EXPECT_EQ(controlPaths(k.GamePlay().Y_1pan()).size(), 3u);
}
