/*
 * Shared helpers for the input tests: one bundles a world with its raw input and action system,
 * the other turns action callbacks into strings. A test posts raw events, steps a frame and
 * compares the recorded phases with an expected list.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputActionSystem.h"
#include "engine/input/RawInput.h"
#include "engine/scene/World.h"

namespace input_test {

// A world with raw input and the action system, and short hands for feeding
// events and stepping frames.
struct InputWorld {
    // Must stay the first member: raw and system are bound from it, and members are initialised in
    // declaration order.
    engine::World world;
    engine::RawInput& raw = engine::RawInput::of(world);
    engine::InputActionSystem& system = engine::InputActionSystem::of(world);

    void post(engine::RawEvent e) { raw.post(std::move(e)); }
    void key(engine::Key k, bool down) { raw.post(engine::raw::KeyEvent{k, down}); }
    void frame(float dt = 1.0f / 60.0f) { world.frame(dt); }
    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) frame(dt);
    }
};

// Records "Action:phase" for every phase of the actions it watches.
struct PhaseLog {
    std::vector<std::string> seen;

    // The handlers capture this log's address and are not removed here, so the log must stay in
    // place for as long as the watched action can raise events.
    void watch(engine::InputAction& a) {
        const std::string name = a.name();
        a.started +=
            [this, name](const engine::InputAction::CallbackContext&) { seen.push_back(name + ":started"); };
        a.performed += [this, name](const engine::InputAction::CallbackContext&) {
            seen.push_back(name + ":performed");
        };
        a.cancelled += [this, name](const engine::InputAction::CallbackContext&) {
            seen.push_back(name + ":cancelled");
        };
    }
    // Swapping empties the log, so each call returns only the phases recorded since the previous
    // one.
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(seen);
        return out;
    }
};

using Phases = std::vector<std::string>;

}  // namespace input_test
