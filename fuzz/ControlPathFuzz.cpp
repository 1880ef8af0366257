// Control paths ("<Gamepad>/leftStick/up", "*/{Submit}", "<Touchscreen>/touch*/position"),
// parsed and resolved against the standard devices.
#include <algorithm>
#include <string>

#include "FuzzSupport.h"
#include "engine/input/InputActionSystem.h"
#include "engine/input/InputControlPath.h"
#include "engine/input/RawInput.h"
#include "engine/scene/World.h"

namespace kinesis::fuzz {

namespace {

struct Stage {
    engine::World world;
    // Initialised from world, so it must stay declared after it.
    engine::InputActionSystem& system = engine::InputActionSystem::of(world);
    Stage() {
        engine::RawInput::of(world).post(engine::raw::GamepadConnectEvent{1, true});
        engine::RawInput::of(world).post(
            engine::raw::JoystickEvent{2, engine::raw::JoystickEvent::Kind::Connect});
        system.addDevice("Pen");
        system.addDevice("XRController", {"LeftHand"});
        // The connect events above are only posted, so a frame runs before any path is resolved
        // against the devices.
        world.frame(1.0f / 60.0f);
    }
};

}  // namespace

Outcome readOne(std::string_view input) {
    // Built on the first call and shared by all later inputs, so reading a path must not change
    // its devices, or a result would depend on the inputs before it.
    static Stage s;
    std::string error;
    const auto path = engine::InputControlPath::parse(input, &error);
    if (!path) {
        FUZZ_CHECK(!error.empty(), "a refused path without a reason");
        return Outcome::Refused;
    }
    FUZZ_CHECK(path->text() == input, "the path keeps another text");
    FUZZ_CHECK(engine::InputControlPath::parse(path->text()).has_value(), "its own text does not parse");

    const auto controls = path->controls(s.system.devices());
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const engine::InputControl* c = controls[i];
        FUZZ_CHECK(path->matchesDevice(c->device()), "a control of a device the path does not name");
        // The search starts just past i, so each pair is compared once: with three controls, i = 0
        // looks at 1 and 2, i = 1 at 2, and i = 2 at an empty range.
        FUZZ_CHECK(std::find(controls.begin() + static_cast<std::ptrdiff_t>(i) + 1, controls.end(), c) ==
                       controls.end(),
                   "control " + c->path() + " is found twice");
    }
    // A control found is also found by its own path.
    if (!controls.empty()) {
        // Only the first control makes the round trip. Its path may match other controls too, so
        // the check asks for membership, not for a single result.
        const engine::InputControl* c = controls.front();
        const auto own = engine::InputControlPath::parse(c->path());
        FUZZ_CHECK(own.has_value(), "the path of " + c->path() + " does not parse");
        const auto found = own->controls(s.system.devices());
        FUZZ_CHECK(std::find(found.begin(), found.end(), c) != found.end(),
                   c->path() + " does not find its own control");
    }
    // A path that parses counts as taken even when it matches no control.
    return Outcome::Taken;
}

}  // namespace kinesis::fuzz
