/*
 * Runs the input system from raw device events to action callbacks and compares the reported
 * phases and the values read with what is expected. A test posts events to a world, runs a frame
 * and takes the log; posted events wait for the frame's input phase, and taking the log empties
 * it, so each expectation covers only what happened since the previous take. Tests built on
 * Fixture share one asset text, while others parse a small asset of their own or look at devices
 * directly. Asset parsing and control path matching are checked without running any frame.
 */
#include <gtest/gtest.h>

#include "InputTestSupport.h"
#include "engine/input/InputControlPath.h"

using namespace engine;
using input_test::InputWorld;
using input_test::PhaseLog;
using input_test::Phases;

namespace {

// One map with an action of each kind and a composite.
constexpr const char* kAsset = R"({
  "name": "Test",
  "maps": [{
    "name": "Main", "id": "1b0e6f62-8f6d-4a51-9f0a-5d2b1c1f0a01",
    "actions": [
      {"name": "Fire", "type": "Button", "id": "f1", "expectedControlType": "Button"},
      {"name": "Steer", "type": "Value", "expectedControlType": "Axis"},
      {"name": "Aim", "type": "PassThrough", "expectedControlType": "Vector2"},
      {"name": "Charge", "type": "Button", "interactions": "Hold"},
      {"name": "Walk", "type": "Value", "expectedControlType": "Vector2", "initialStateCheck": true},
      {"name": "Use", "type": "Button"}
    ],
    "bindings": [
      {"path": "<Keyboard>/space", "action": "Fire", "groups": ";Keys"},
      {"path": "<Gamepad>/buttonSouth", "action": "Fire", "groups": "Pad"},
      {"path": "<Gamepad>/leftTrigger", "action": "Steer", "groups": "Pad"},
      {"path": "<Gamepad>/rightTrigger", "action": "Steer", "groups": "Pad"},
      {"path": "<Mouse>/position", "action": "Aim", "groups": "Keys"},
      {"path": "<Keyboard>/e", "action": "Charge", "groups": "Keys"},
      {"name": "Arrows", "path": "2DVector", "action": "Walk", "isComposite": true},
      {"name": "up", "path": "<Keyboard>/upArrow", "action": "Walk", "isPartOfComposite": true, "groups": "Keys"},
      {"name": "down", "path": "<Keyboard>/downArrow", "action": "Walk", "isPartOfComposite": true, "groups": "Keys"},
      {"name": "left", "path": "<Keyboard>/leftArrow", "action": "Walk", "isPartOfComposite": true, "groups": "Keys"},
      {"name": "right", "path": "<Keyboard>/rightArrow", "action": "Walk", "isPartOfComposite": true, "groups": "Keys"},
      {"path": "<Gamepad>/leftStick", "action": "Walk", "groups": "Pad"},
      {"path": "<Keyboard>/u", "action": "Use"}
    ]
  }],
  "controlSchemes": [
    {"name": "Keys", "bindingGroup": "Keys", "devices": [{"devicePath": "<Keyboard>"}, {"devicePath": "<Mouse>", "isOptional": true}]},
    {"name": "Pad", "devices": [{"devicePath": "<Gamepad>"}]}
  ]
})";

// The InputWorld base is constructed before the members and destroyed after them, so a world
// exists for as long as the asset does. Nothing is enabled here, because some tests must post
// input or run frames before they enable the asset.
struct Fixture : InputWorld {
    std::shared_ptr<InputActionAsset> asset = InputActionAsset::fromJson(kAsset);
    // These references point into the asset, so asset has to stay declared above them. Passing
    // true makes an unknown name throw instead of giving null, so a renamed action fails here and
    // not through a null dereference.
    InputAction& fire = *asset->FindAction("Fire", true);
    InputAction& steer = *asset->FindAction("Steer", true);
    InputAction& aim = *asset->FindAction("Aim", true);
    InputAction& charge = *asset->FindAction("Charge", true);
    InputAction& walk = *asset->FindAction("Walk", true);
    InputAction& use = *asset->FindAction("Use", true);
    PhaseLog log;
    Fixture() {
        // The log subscribes during construction, ahead of the handlers a test adds later.
        for (InputAction* a : *asset) log.watch(*a);
    }
    // The pad number identifies the device. A first event from a new number is enough to add that
    // pad to the system, even with the value 0, which the test with two pads relies on.
    void axis(int pad, GamepadAxis a, float v) { post(raw::GamepadAxisEvent{pad, a, v}); }
};

// Gives the parser's message, or a marker when the text is accepted. The marker has neither the
// common prefix nor any expected fragment, so a bad text that parses fails both checks of its
// case. Other exception types are not caught here and fail the test themselves.
std::string errorOf(const std::string& text) {
    try {
        InputActionAsset::fromJson(text);
    } catch (const InputAssetError& e) {
        return e.what();
    }
    return "(no error)";
}

}  // namespace

TEST(InputAsset, MalformedDescriptionsFailNamingWhatIsWrong) {
    // Wraps the two lists in a single map named M. Positions in the messages count from 1, so the
    // first binding given is "binding 1", and the part after a composite head is "binding 2".
    const auto map = [](const std::string& actions, const std::string& bindings) {
        return R"({"maps":[{"name":"M","actions":[)" + actions + R"(],"bindings":[)" + bindings + "]}]}";
    };
    const std::string fire = R"({"name":"Fire","type":"Button"})";
    // Each text breaks one rule. The case with Hold(duration=x) needs the raw string delimiter j,
    // because a closing parenthesis followed by a quote would end a plain raw string early. The
    // last case shows that scheme names differing only in case count as duplicates.
    const struct {
        std::string text;
        std::string expected;
    } cases[] = {
        {"{\"maps\": [", "not valid JSON"},
        {"[]", "must be an object"},
        {"{}", "no \"maps\" array"},
        {R"({"maps":[{"actions":[]}]})", "map 1: it has no \"name\""},
        {map(R"({"name":"Fire","type":"Vlue"})", ""), "action \"Fire\": unknown type \"Vlue\""},
        {map(R"({"name":"Fire"})", ""), "action \"Fire\": it has no \"type\""},
        {map(fire + "," + fire, ""), "a second action named \"Fire\""},
        {map(R"({"name":"Fire","type":"Button","interactions":"Tap"})", ""), "unknown interaction \"Tap\""},
        {map(R"j({"name":"Fire","type":"Button","interactions":"Hold(duration=x)"})j", ""),
         "is not a number"},
        {map(R"({"name":"Fire","type":"Button","processors":"invert"})", ""), "processors are not supported"},
        {map(R"({"name":"Fire","type":"Button","expectedControlType":"Banana"})", ""),
         "unknown expected control type \"Banana\""},
        {map(fire, R"({"path":"<Keyboard>/space","action":"Jump"})"),
         "binding 1: it names the action \"Jump\", which the map does not have"},
        {map(fire, R"({"path":"<Keyboard/space","action":"Fire"})"),
         "binding 1: control path \"<Keyboard/space\""},
        {map(fire, R"({"name":"up","path":"<Keyboard>/w","action":"Fire","isPartOfComposite":true})"),
         "binding 1: a composite part with no composite before it"},
        {map(fire, R"({"path":"2DVector","action":"Fire","isComposite":true},)"
                   R"({"name":"north","path":"<Keyboard>/w","action":"Fire","isPartOfComposite":true})"),
         "binding 2: \"north\" is not a part"},
        {map(fire, R"({"path":"Triangle","action":"Fire","isComposite":true})"),
         "unknown composite \"Triangle\""},
        {map(fire, R"({"path":7,"action":"Fire"})"), "\"path\" must be a string, not a number"},
        {R"({"maps":[],"controlSchemes":[{"name":"A"},{"name":"a"}]})",
         "a second control scheme named \"a\""},
    };
    for (const auto& c : cases) {
        const std::string error = errorOf(c.text);
        // Only a fragment is compared, so the wording around it may change without breaking the
        // test.
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << "\n gave: " << error;
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // message begins with the prefix.
        EXPECT_EQ(error.rfind("input actions: ", 0), 0u) << error;
    }
}

TEST(InputAsset, StructureLookUpsAndMasks) {
    auto asset = InputActionAsset::fromJson(kAsset);
    EXPECT_EQ(asset->name(), "Test");
    ASSERT_EQ(asset->actionMaps().size(), 1u);
    // Names are matched without regard to case, and the next line finds the same map by its id
    // written in braces.
    EXPECT_EQ(asset->findActionMap("main"), asset->actionMaps()[0]);
    EXPECT_EQ(asset->findActionMap("{1b0e6f62-8f6d-4a51-9f0a-5d2b1c1f0a01}"), asset->actionMaps()[0]);
    // An action can be reached by map and name joined with a slash, or by its id alone; both must
    // give the same object.
    EXPECT_EQ(asset->FindAction("main/FIRE"), asset->FindAction("f1"));
    EXPECT_EQ(asset->FindAction("nope"), nullptr);
    // The same unknown name gives null by default and throws when the caller passes true.
    EXPECT_THROW(asset->FindAction("nope", true), std::invalid_argument);
    EXPECT_THROW(asset->findActionMap("nope", true), std::invalid_argument);

    EXPECT_EQ(asset->findControlSchemeIndex("pad"), 1);
    EXPECT_EQ(asset->findControlSchemeIndex("Touch"), -1);
    EXPECT_EQ(asset->controlSchemes()[1].bindingGroup, "Pad");  // defaults to the name

    // The composite head and parts are the action's bindings in map order.
    const auto walk = asset->FindAction("Walk")->bindings();
    // Six are the composite head, its four parts and the left stick. The head is 0, then up, down,
    // left and right follow, which puts right at index 4.
    ASSERT_EQ(walk.size(), 6u);
    EXPECT_TRUE(walk[0].isComposite);
    EXPECT_EQ(walk[4].name, "right");

    InputAction* found = nullptr;
    // The index returned counts within the found action's own bindings, not within the map: the
    // down arrow is 8 in the map but 2 in Walk.
    EXPECT_EQ(asset->FindBinding(InputBinding::maskByPath("<keyboard>/downarrow"), found), 2);
    EXPECT_EQ(found, asset->FindAction("Walk"));
    // The first binding in map order wins. Fire's gamepad button comes before the triggers and the
    // stick, and it is Fire's second binding, hence 1.
    EXPECT_EQ(asset->FindBinding(InputBinding::maskByGroup("Pad"), found), 1);
    EXPECT_EQ(found, asset->FindAction("Fire"));
    // found still points at Fire from the previous search, so the null check below proves that a
    // failed search overwrites it.
    EXPECT_EQ(asset->FindBinding(InputBinding::maskByGroup("XR"), found), -1);
    EXPECT_EQ(found, nullptr);

    // The group list is split at semicolons, and the empty entry in front does not hide Keys. A
    // binding without groups does not match a group mask, as the next line shows with the binding
    // for the U key.
    EXPECT_TRUE(InputBinding::maskByGroup("keys").matches(asset->bindings()[0]));    // ";Keys"
    EXPECT_FALSE(InputBinding::maskByGroup("Keys").matches(asset->bindings()[12]));  // no group
}

TEST(InputControlPaths, MatchDevicesAndControls) {
    InputWorld w;
    // The world brings its own keyboard, mouse and touchscreen. Devices added afterwards follow
    // them in the list, which fixes the order of the expected results below, such as Pen after
    // Touchscreen.
    w.system.addDevice("Gamepad");
    w.system.addDevice("Pen");
    w.system.addDevice("XRController");
    const struct {
        const char* path;
        std::vector<std::string> expected;
    } cases[] = {
        {"<Keyboard>/SPACE", {"/Keyboard/space"}},
        {"/Keyboard/space", {"/Keyboard/space"}},
        {"<Pointer>/delta", {"/Mouse/delta", "/Touchscreen/delta", "/Pen/delta"}},
        {"*/{Submit}", {"/Keyboard/enter", "/Keyboard/numpadEnter", "/Gamepad/buttonSouth"}},
        {"<Gamepad>/a", {"/Gamepad/buttonSouth"}},
        {"<Gamepad>/dpad/right", {"/Gamepad/dpad/right"}},
        {"<XRController>/{Primary2DAxis}", {"/XRController/primary2DAxis"}},
        {"<XRController>/{PrimaryAction}", {"/XRController/triggerPressed"}},
        {"<Touchscreen>/Press", {"/Touchscreen/press"}},
        {"<Touchscreen>/primaryTouch/tap", {"/Touchscreen/primaryTouch/tap"}},
        {"<Joystick>/stick", {}},
        {"<Keyboard>/nosuchkey", {}},
    };
    // The vectors are compared in order, so this checks the sequence of the matches as well as the
    // set. A well formed path that fits no device or control parses and gives an empty list; it is
    // not an error.
    for (const auto& c : cases) {
        const auto path = InputControlPath::parse(c.path);
        ASSERT_TRUE(path) << c.path;
        std::vector<std::string> got;
        for (InputControl* control : path->controls(w.system.devices())) got.push_back(control->path());
        EXPECT_EQ(got, c.expected) << c.path;
    }
    // The star stands for the rest of a name, so this reaches the ten numbered touches.
    // primaryTouch does not begin with touch and is left out.
    const auto touches = InputControlPath::parse("<Touchscreen>/touch*/position");
    EXPECT_EQ(touches->controls(w.system.devices()).size(), 10u);

    std::string error;
    // A malformed path gives an empty result, with the reason written to the optional string.
    EXPECT_FALSE(InputControlPath::parse("<Keyboard", &error));
    EXPECT_NE(error.find("without \">\""), std::string::npos);
    EXPECT_FALSE(InputControlPath::parse("<Keyboard>/{Submit", &error));
    EXPECT_FALSE(InputControlPath::parse("", &error));
}

TEST(InputActions, ButtonPressAndReleaseEvenWithinOneFrame) {
    Fixture f;
    f.asset->Enable();
    f.key(Key::Space, true);
    f.frame();
    EXPECT_EQ(f.log.take(), (Phases{"Fire:started", "Fire:performed"}));
    EXPECT_TRUE(f.fire.isPressed());
    EXPECT_TRUE(f.fire.wasPressedThisFrame());
    EXPECT_FLOAT_EQ(f.fire.readValue<float>(), 1.0f);
    // No event is posted for this frame: the action stays pressed, but the flag for a press in
    // this frame has to drop again.
    f.frame();
    EXPECT_TRUE(f.log.take().empty());  // holding changes nothing
    EXPECT_FALSE(f.fire.wasPressedThisFrame());
    f.key(Key::Space, false);
    f.frame();
    EXPECT_EQ(f.log.take(), (Phases{"Fire:cancelled"}));
    EXPECT_TRUE(f.fire.wasReleasedThisFrame());
    EXPECT_EQ(f.fire.readValue<float>(), 0.0f);

    // Both edges are queued before one frame. Comparing only the key's state at the ends of the
    // frame would show no change, so this passes only if the events are applied one by one.
    f.key(Key::Space, true);
    f.key(Key::Space, false);
    f.frame();
    EXPECT_EQ(f.log.take(), (Phases{"Fire:started", "Fire:performed", "Fire:cancelled"}));
}

TEST(InputActions, AnalogButtonStartsBeforeThePressPointAndReleasesBelowIt) {
    InputWorld w;
    auto asset = InputActionAsset::fromJson(R"({"maps":[{"name":"M",
        "actions":[{"name":"Brake","type":"Button"}],
        "bindings":[{"path":"<Gamepad>/rightTrigger","action":"Brake"}]}]})");
    PhaseLog log;
    log.watch(*asset->FindAction("Brake"));
    asset->Enable();
    // The steps share one action, so each starts from the state the previous one left and their
    // order matters. After the cancel at 0.3 the trigger is still partly pulled, yet no new start
    // is reported. From rest, a jump straight to 1.0 reports started and performed in the same
    // frame.
    const struct {
        float trigger;
        Phases expected;
    } steps[] = {
        {0.3f, {"Brake:started"}},    // actuated, below the press point
        {0.6f, {"Brake:performed"}},  // past it
        {0.45f, {}},                  // still above the release point (0.375)
        {0.3f, {"Brake:cancelled"}},  // below it
        {0.0f, {}},
        {1.0f, {"Brake:started", "Brake:performed"}},
    };
    for (const auto& s : steps) {
        w.post(raw::GamepadAxisEvent{0, GamepadAxis::RightTrigger, s.trigger});
        w.frame();
        EXPECT_EQ(log.take(), s.expected) << "trigger " << s.trigger;
    }
}

TEST(InputActions, ValueTakesTheMostActuatedControlAndCancelsAtRest) {
    Fixture f;
    f.asset->Enable();
    f.axis(0, GamepadAxis::LeftTrigger, 0.4f);
    f.frame();
    EXPECT_EQ(f.log.take(), (Phases{"Steer:started", "Steer:performed"}));
    EXPECT_FLOAT_EQ(f.steer.readValue<float>(), 0.4f);
    // 0.9 beats the 0.4 of the other trigger, so the right trigger takes over. The action is
    // already under way, so it performs again without a second started.
    f.axis(0, GamepadAxis::RightTrigger, 0.9f);
    f.frame();
    EXPECT_EQ(f.log.take(), (Phases{"Steer:performed"}));
    EXPECT_FLOAT_EQ(f.steer.readValue<float>(), 0.9f);
    EXPECT_EQ(f.steer.activeControl()->name(), "rightTrigger");
    f.axis(0, GamepadAxis::LeftTrigger, 0.5f);  // a weaker control moving changes nothing
    f.frame();
    EXPECT_TRUE(f.log.take().empty());
    // The driving trigger goes to rest while the left one is still at 0.5. Control passes to the
    // left one, which reports performed with 0.5 instead of cancelled.
    f.axis(0, GamepadAxis::RightTrigger, 0.0f);
    f.frame();
    EXPECT_EQ(f.log.take(), (Phases{"Steer:performed"}));
    EXPECT_FLOAT_EQ(f.steer.readValue<float>(), 0.5f);
    // Now neither trigger is actuated, and only this ends the action. It returns to Waiting
    // because it is still enabled.
    f.axis(0, GamepadAxis::LeftTrigger, 0.0f);
    f.frame();
    EXPECT_EQ(f.log.take(), (Phases{"Steer:cancelled"}));
    EXPECT_EQ(f.steer.phase(), InputActionPhase::Waiting);
}

TEST(InputActions, PassThroughPerformsEveryChange) {
    Fixture f;
    f.asset->Enable();
    // Two moves in one frame must give two callbacks, not one merged change. The value read
    // afterwards is the later one, and the phase stays Performed because a pass-through action
    // reports neither started nor cancelled here.
    f.post(raw::MouseMoveEvent{{10, 20}});
    f.post(raw::MouseMoveEvent{{11, 20}});
    f.frame();
    EXPECT_EQ(f.log.take(), (Phases{"Aim:performed", "Aim:performed"}));
    EXPECT_EQ(f.aim.readValue<Vec2>(), (Vec2{11, 20}));
    EXPECT_EQ(f.aim.phase(), InputActionPhase::Performed);
}

TEST(InputActions, HoldPerformsAfterItsDurationAndCancelsWhenLetGoEarly) {
    Fixture f;
    f.asset->Enable();
    std::string interaction;
    // The duration check lets a rounding error of 1e-9 through, since the time held is added up
    // from steps of 0.1.
    f.charge.performed += [&](const InputAction::CallbackContext& c) {
        interaction = std::string(c.interaction());
        EXPECT_GE(c.duration(), 0.4 - 1e-9);
    };
    f.key(Key::E, true);
    // The hold has only begun in this frame, so letting go in the next one cancels it without
    // performed.
    f.frame(0.1f);
    EXPECT_EQ(f.log.take(), (Phases{"Charge:started"}));
    f.key(Key::E, false);
    f.frame(0.1f);
    EXPECT_EQ(f.log.take(), (Phases{"Charge:cancelled"}));

    f.key(Key::E, true);
    // The press is taken in during this frame and the hold counts from there. Three more frames
    // make 0.3 s, short of the required 0.4 s, and the fourth completes it.
    f.frame(0.1f);
    f.frames(3, 0.1f);  // 0.3 s held
    EXPECT_EQ(f.log.take(), (Phases{"Charge:started"}));
    f.frame(0.1f);  // 0.4 s
    EXPECT_EQ(f.log.take(), (Phases{"Charge:performed"}));
    EXPECT_EQ(interaction, "Hold");
    // Releasing after the hold has performed also reports cancelled, so that phase alone does not
    // mean the hold was too short.
    f.key(Key::E, false);
    f.frame(0.1f);
    EXPECT_EQ(f.log.take(), (Phases{"Charge:cancelled"}));
}

TEST(InputActions, InitialStateCheckTakesUpAHeldControl) {
    Fixture f;
    // Both keys go down while the asset is disabled, and their events are used up by the frame
    // below. Any later callback must therefore come from the state of the keys and not from an
    // event.
    f.key(Key::UpArrow, true);
    f.key(Key::U, true);
    f.frame();
    f.asset->Enable();
    EXPECT_TRUE(f.log.take().empty());  // delivered in the input phase only
    // No new event is posted; the frame itself delivers the initial check that Walk asks for in
    // the asset.
    f.frame();
    EXPECT_EQ(f.log.take(), (Phases{"Walk:started", "Walk:performed"}));  // Use has no check
    EXPECT_EQ(f.walk.readValue<Vec2>(), (Vec2{0, 1}));
    EXPECT_EQ(f.use.phase(), InputActionPhase::Waiting);
    f.key(Key::U, false);
    f.frame();
    EXPECT_TRUE(f.log.take().empty());  // a release it never saw start
}

TEST(InputActions, DisabledActionsDeliverNothingAndReadZero) {
    Fixture f;
    f.asset->Enable();
    f.key(Key::UpArrow, true);
    f.frame();
    // Drops the phases of the press, so the next check sees only what disabling does.
    f.log.take();
    f.walk.Disable();
    EXPECT_TRUE(f.log.take().empty());  // disabling calls no handler
    // The key is still down, but a disabled action reads zero and has no controls.
    EXPECT_EQ(f.walk.readValue<Vec2>(), (Vec2{}));
    EXPECT_EQ(f.walk.phase(), InputActionPhase::Disabled);
    EXPECT_TRUE(f.walk.controls().empty());
    // The keyboard goes on tracking its keys while Walk is disabled, so after enabling, the
    // initial check finds the down arrow and gives (0, -1) with no further event.
    f.key(Key::UpArrow, false);
    f.key(Key::DownArrow, true);
    f.frame();
    EXPECT_TRUE(f.log.take().empty());
    EXPECT_EQ(f.walk.readValue<Vec2>(), (Vec2{}));
    f.walk.Enable();
    f.frame();
    EXPECT_EQ(f.log.take(), (Phases{"Walk:started", "Walk:performed"}));
    EXPECT_EQ(f.walk.readValue<Vec2>(), (Vec2{0, -1}));
}

TEST(InputActions, MasksAndDeviceFiltersChooseTheLiveBindings) {
    Fixture f;
    f.asset->Enable();
    const InputControlScheme keys = f.asset->controlSchemes()[0];
    // The asset is already enabled, so setting the mask has to choose the live controls again at
    // once, before any frame.
    f.asset->setBindingMask(keys.bindingMask());
    // The composite keeps its parts in the group; the pad stick and the ungrouped key go.
    EXPECT_EQ(f.walk.controls().size(), 4u);
    EXPECT_TRUE(f.use.controls().empty());
    // The U key has no group and the trigger belongs to Pad, so the mask for Keys shuts both out.
    f.key(Key::U, true);
    f.axis(0, GamepadAxis::LeftTrigger, 1.0f);
    f.frame();
    EXPECT_TRUE(f.log.take().empty());

    // Removing the mask brings the other bindings back. The inputs are returned to rest and the
    // log is emptied, so the part with two pads starts from a clean state.
    f.asset->setBindingMask(std::nullopt);
    f.key(Key::U, false);
    f.axis(0, GamepadAxis::LeftTrigger, 0.0f);
    f.frame();
    f.log.take();

    // Two pads; only the second one drives the set.
    f.axis(1, GamepadAxis::LeftTrigger, 0.0f);
    f.frame();
    // The three devices every world starts with come first, then pad 0 and pad 1 in the order they
    // appeared, so index 4 is the second pad.
    ASSERT_EQ(f.system.devices().size(), 5u);
    const InputDevicePtr second = f.system.devices()[4];
    EXPECT_EQ(second->deviceId(), 1);
    f.asset->setDevices(std::vector<InputDevicePtr>{second});
    // A full pull on pad 0 reports nothing, although it is stronger than the 0.6 that pad 1 sends
    // next; the device filter is applied before strengths are compared.
    f.axis(0, GamepadAxis::LeftTrigger, 1.0f);
    f.frame();
    EXPECT_TRUE(f.log.take().empty());
    f.axis(1, GamepadAxis::LeftTrigger, 0.6f);
    f.frame();
    EXPECT_EQ(f.log.take(), (Phases{"Steer:started", "Steer:performed"}));

    // A scheme is supported when the devices it requires are in the list. The second pad satisfies
    // Pad but not Keys, which needs a keyboard.
    EXPECT_TRUE(f.asset->controlSchemes()[1].supportsDevices(std::vector<InputDevicePtr>{second}));
    EXPECT_FALSE(keys.supportsDevices(std::vector<InputDevicePtr>{second}));
    EXPECT_TRUE(keys.supportsDevices(std::vector<InputDevicePtr>{f.system.keyboard()}));  // mouse optional
}

TEST(InputActions, ALostPadCancelsWhatItWasDriving) {
    Fixture f;
    f.asset->Enable();
    f.post(raw::GamepadButtonEvent{3, GamepadButton::South, true});
    f.frame();
    EXPECT_EQ(f.log.take(), (Phases{"Fire:started", "Fire:performed"}));
    // The pad goes away with its button still down and no release event ever arrives. The loss
    // itself must end the press, or Fire would stay pressed for good.
    f.post(raw::GamepadConnectEvent{3, false});
    f.frame();
    EXPECT_EQ(f.log.take(), (Phases{"Fire:cancelled"}));
    EXPECT_EQ(f.system.findDevice("Gamepad"), nullptr);
}

TEST(InputActions, StickDeadzoneAndDpad) {
    InputWorld w;
    // This small deflection lies inside the deadzone and must read as exactly zero. The event also
    // creates the pad that is looked up below.
    w.post(raw::GamepadAxisEvent{0, GamepadAxis::LeftX, 0.1f});
    w.frame();
    const InputDevicePtr pad = w.system.findDevice("Gamepad");
    ASSERT_TRUE(pad);
    EXPECT_EQ(pad->control("leftStick")->readVec2(), (Vec2{}));  // drift is ignored
    w.post(raw::GamepadAxisEvent{0, GamepadAxis::LeftX, 1.0f});
    w.post(raw::GamepadAxisEvent{0, GamepadAxis::LeftY, 0.0f});
    w.frame();
    // Full deflection still reads 1, so the deadzone does not shorten the stick's range. The right
    // half reports the positive side of x, while the left half stays at 0.
    EXPECT_FLOAT_EQ(pad->control("leftStick/x")->readFloat(), 1.0f);
    EXPECT_FLOAT_EQ(pad->control("leftStick/right")->readFloat(), 1.0f);
    EXPECT_FLOAT_EQ(pad->control("leftStick/left")->readFloat(), 0.0f);
    w.post(raw::GamepadButtonEvent{0, GamepadButton::DpadUp, true});
    w.post(raw::GamepadButtonEvent{0, GamepadButton::DpadRight, true});
    w.frame();
    // Up and right together would be (1, 1), of length 1.414. The pad reads as a unit vector, so
    // each part is 1 / 1.414 = 0.7071, while the single direction still reads a full 1.
    const Vec2 d = pad->control("dpad")->readVec2();
    EXPECT_NEAR(d.x, 0.707107f, 1e-6f);
    EXPECT_NEAR(d.y, 0.707107f, 1e-6f);
    EXPECT_FLOAT_EQ(pad->control("dpad/up")->readFloat(), 1.0f);
}

TEST(InputActions, TouchTapAndPrimaryTouch) {
    InputWorld w;
    const InputDevicePtr& ts = w.system.touchscreen();
    // The finger ids 5 and 6 do not choose the touch. The first finger down becomes the primary
    // touch, and the second is found under touch1.
    w.post(raw::TouchEvent{5, raw::TouchEvent::Phase::Down, {100, 100}});
    w.post(raw::TouchEvent{6, raw::TouchEvent::Phase::Down, {300, 100}});
    w.frame();
    EXPECT_FLOAT_EQ(ts->control("press")->readFloat(), 1.0f);
    EXPECT_EQ(ts->control("primaryTouch/position")->readVec2(), (Vec2{100, 100}));
    EXPECT_EQ(ts->control("touch1/position")->readVec2(), (Vec2{300, 100}));
    // The finger lifts soon after landing and only about two units away, which is short and still
    // enough to count as a tap.
    w.post(raw::TouchEvent{5, raw::TouchEvent::Phase::Up, {102, 101}});
    w.frame(0.05f);
    EXPECT_FLOAT_EQ(ts->control("primaryTouch/tap")->readFloat(), 1.0f);
    EXPECT_FLOAT_EQ(ts->control("press")->readFloat(), 0.0f);  // the second finger does not become primary
    w.frame();
    EXPECT_FLOAT_EQ(ts->control("primaryTouch/tap")->readFloat(), 0.0f);  // one update only
    // A long press is no tap.
    w.post(raw::TouchEvent{7, raw::TouchEvent::Phase::Down, {50, 50}});
    // Nothing is posted during these frames, so the finger stays down too long for its release to
    // be a tap.
    w.frames(30);
    w.post(raw::TouchEvent{7, raw::TouchEvent::Phase::Up, {50, 50}});
    w.frame();
    EXPECT_FLOAT_EQ(ts->control("primaryTouch/tap")->readFloat(), 0.0f);
}

TEST(InputActions, DevicesWithoutABackendAreSetThroughTheQueue) {
    InputWorld w;
    // The usage LeftHand given here is what the {LeftHand} part of the binding path selects by.
    const InputDevicePtr xr = w.system.addDevice("XRController", {"LeftHand"});
    auto asset = InputActionAsset::fromJson(R"({"maps":[{"name":"M",
        "actions":[{"name":"Pos","type":"PassThrough","expectedControlType":"Vector3"},
                   {"name":"Pull","type":"Button","expectedControlType":"Button"}],
        "bindings":[{"path":"<XRController>{LeftHand}/devicePosition","action":"Pos"},
                    {"path":"<XRController>/{PrimaryAction}","action":"Pull"}]}]})");
    asset->Enable();
    // Queued values wait like raw events do, so the read before the frame still gives zero.
    w.system.queueValue(*xr->control("devicePosition"), Vec3{1, 2, 3});
    w.system.queueValue(*xr->control("trigger"), 0.8f);
    EXPECT_EQ(asset->FindAction("Pos")->readValue<Vec3>(), (Vec3{}));  // not before the input phase
    w.frame();
    EXPECT_EQ(asset->FindAction("Pos")->readValue<Vec3>(), (Vec3{1, 2, 3}));
    // Nobody set triggerPressed, the control that {PrimaryAction} stands for. It is derived from
    // the trigger, and 0.8 is enough to press it.
    EXPECT_TRUE(asset->FindAction("Pull")->isPressed());  // the trigger's pressed button follows it

    ScopedLogCapture capture(true);
    // A derived control cannot be set directly, so queueing a value for it gives one warning. The
    // count is taken before the unknown device type is tried, which returns null.
    w.system.queueValue(*xr->control("triggerPressed"), 1.0f);
    EXPECT_EQ(capture.texts(LogLevel::Warning).size(), 1u);
    EXPECT_EQ(w.system.addDevice("Banana"), nullptr);
}

TEST(InputActions, HandlersMayChangeSubscriptionsAndStateWhileCalled) {
    Fixture f;
    f.asset->Enable();
    int calls = 0;
    // Declared ahead of the handler so that it can be captured by reference. It receives its value
    // when the subscription returns, well before a frame can call the handler.
    InputActionEvent::Subscription self = 0;
    self = f.fire.started += [&](const InputAction::CallbackContext&) {
        ++calls;
        f.fire.started.unsubscribe(self);
        // Added while started is being delivered, so it must not run for the press in progress;
        // that is why calls is still 1 after the first frame.
        f.fire.started += [&](const InputAction::CallbackContext&) { ++calls; };  // from the next press on
    };
    f.use.started += [&](const InputAction::CallbackContext&) { f.use.Disable(); };
    f.key(Key::Space, true);
    f.key(Key::U, true);
    f.frame();
    EXPECT_EQ(calls, 1);
    // Use was disabled by its own started handler: no performed follows.
    EXPECT_EQ(f.log.take(), (Phases{"Fire:started", "Fire:performed", "Use:started"}));
    // The next press runs only the replacement handler, which takes calls from 1 to 2. Had the
    // first handler stayed subscribed, the count would be higher.
    f.key(Key::Space, false);
    f.key(Key::Space, true);
    f.frame();
    EXPECT_EQ(calls, 2);
}

TEST(InputActions, DestroyedSetsStayDisabledAndLeaveTheSystem) {
    Fixture f;
    f.asset->Enable();
    EXPECT_EQ(f.system.attachedSets(), 1u);
    // The set is destroyed in the middle of its own delivery. Neither Fire's performed nor the up
    // arrow queued behind it may be reported, and the set must already have left the system.
    f.fire.started += [&](const InputAction::CallbackContext&) { f.asset->destroy(); };
    f.key(Key::Space, true);
    f.key(Key::UpArrow, true);
    f.frame();
    EXPECT_EQ(f.log.take(), (Phases{"Fire:started"}));
    EXPECT_TRUE(f.asset->destroyed());
    EXPECT_EQ(f.system.attachedSets(), 0u);
    ScopedLogCapture capture(true);
    // Destruction is final: enabling again leaves the actions disabled and gives a warning.
    f.asset->Enable();
    EXPECT_FALSE(f.fire.enabled());
    EXPECT_FALSE(capture.texts(LogLevel::Warning).empty());
}

TEST(InputActions, ReleasedSetsAndWorldsLetGoOfEachOther) {
    // Held by pointer so that the world can be ended while the asset is still alive, the reverse
    // of the order in Fixture.
    auto world = std::make_unique<InputWorld>();
    auto asset = InputActionAsset::fromJson(kAsset);
    asset->Enable();
    world->key(Key::Space, true);
    world->frame();
    world.reset();  // the set outlives its world: it ends disabled
    EXPECT_FALSE(asset->FindAction("Fire")->enabled());
    EXPECT_EQ(asset->system(), nullptr);

    InputWorld w;
    {
        // Here the set goes first, still enabled. Its destruction has to detach it, or the frame
        // at the end would drive an object that no longer exists.
        auto other = InputActionAsset::fromJson(kAsset);
        other->Enable();
        EXPECT_EQ(w.system.attachedSets(), 1u);
    }
    EXPECT_EQ(w.system.attachedSets(), 0u);
    w.key(Key::Space, true);
    w.frame();  // nothing left to drive
}

TEST(InputActions, EnablingWithoutAWorldWarnsAndStaysQuiet) {
    // A world left over from another test would be attached to and no warning given, so the test
    // stops here if there is one.
    ASSERT_EQ(World::current(), nullptr);
    auto asset = InputActionAsset::fromJson(kAsset);
    ScopedLogCapture capture(true);
    // Enabled twice without a world, but the warning must come only once. The actions still count
    // as enabled afterwards, although no system drives them.
    asset->Enable();
    asset->Disable();
    asset->Enable();
    EXPECT_EQ(capture.texts(LogLevel::Warning).size(), 1u);
    EXPECT_TRUE(asset->FindAction("Fire")->enabled());
}
