// The action-asset reader, with its control paths, interactions and
// composites; a description that is taken is then enabled against the
// standard devices and driven for a few frames.
#include <cmath>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputActionSystem.h"
#include "engine/input/RawInput.h"
#include "engine/scene/World.h"

namespace kinesis::fuzz {

namespace {

// World, input services and extra devices shared by all the inputs. The world comes first because
// members are initialised in order of declaration, and both references are obtained from it.
struct Stage {
    engine::World world;
    engine::RawInput& raw = engine::RawInput::of(world);
    engine::InputActionSystem& system = engine::InputActionSystem::of(world);
    Stage() {
        // Id 1 is the gamepad that drive() presses and releases.
        raw.post(engine::raw::GamepadConnectEvent{1, true});
        system.addDevice("Pen");
        system.addDevice("XRController", {"LeftHand"});
        world.frame(1.0f / 60.0f);
    }
};

// Built on the first call and kept for the whole run, so whatever one input leaves in the world is
// there for the next.
Stage& stage() {
    static Stage s;
    return s;
}

// Each key, button and touch pressed here is released and the stick is set back to 0, so the next
// input does not start with controls held down.
void drive(Stage& s) {
    using namespace engine::raw;
    const float dt = 1.0f / 60.0f;
    s.raw.post(KeyEvent{engine::Key::Space, true});
    s.raw.post(KeyEvent{engine::Key::W, true});
    s.raw.post(MouseButtonEvent{engine::MouseButton::Left, true, {10, 10}});
    s.raw.post(GamepadButtonEvent{1, engine::GamepadButton::South, true});
    s.raw.post(GamepadAxisEvent{1, engine::GamepadAxis::LeftX, 0.8f});
    s.raw.post(TouchEvent{1, TouchEvent::Phase::Down, {5, 5}});
    s.world.frame(dt);
    s.world.frame(0.5f);  // past a default hold
    s.raw.post(KeyEvent{engine::Key::Space, false});
    s.raw.post(KeyEvent{engine::Key::W, false});
    s.raw.post(MouseButtonEvent{engine::MouseButton::Left, false, {12, 10}});
    s.raw.post(GamepadButtonEvent{1, engine::GamepadButton::South, false});
    s.raw.post(GamepadAxisEvent{1, engine::GamepadAxis::LeftX, 0.0f});
    s.raw.post(TouchEvent{1, TouchEvent::Phase::Up, {5, 5}});
    s.world.frame(dt);
}

}  // namespace

Outcome readOne(std::string_view input) {
    Stage& s = stage();
    std::shared_ptr<engine::InputActionAsset> asset;
    try {
        asset = engine::InputActionAsset::fromJson(input);
    } catch (const engine::InputAssetError& e) {
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        FUZZ_CHECK(std::string_view(e.what()).rfind("input actions: ", 0) == 0, e.what());
        return Outcome::Refused;
    }

    // Every map and action is found by its own name.
    std::size_t bindings = 0;
    for (engine::InputActionMap* map : asset->actionMaps()) {
        // Two maps with one name would fail here, as the lookup can return only one of them.
        FUZZ_CHECK(asset->findActionMap(map->name()) == map, "map " + map->name() + " is not found by name");
        for (engine::InputAction* action : map->actions()) {
            const std::string path = map->name() + "/" + action->name();
            FUZZ_CHECK(asset->FindAction(path) == action, "action " + path + " is not found by name");
        }
        bindings += map->bindings().size();
    }
    // For example, maps with 3 and 2 bindings need a set that lists 5.
    FUZZ_CHECK(bindings == asset->bindings().size(), "the maps' bindings are not the set's");

    asset->Enable();
    drive(s);
    for (engine::InputAction* action : asset->GetEnumerator()) {
        FUZZ_CHECK(action->enabled(), "an action of an enabled set is disabled");
        // NaN and infinity both fail.
        FUZZ_CHECK(std::isfinite(action->readValue<float>()),
                   "action " + action->name() + " reads no number");
    }
    asset->destroy();
    asset.reset();
    // One more frame in the shared world, now that the set is destroyed and this reference to it
    // is dropped.
    s.world.frame(1.0f / 60.0f);
    return Outcome::Taken;
}

}  // namespace kinesis::fuzz
