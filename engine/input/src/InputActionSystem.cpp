/*
 * Drives input actions from device controls, once per input update. Binding resolves an action's
 * paths to controls and lists the action among each control's monitors. Devices report altered
 * controls through changed_, and propagate follows the monitors from there to the actions that
 * need evaluating, emptying the list for the next batch. Adding or removing a device rebinds every
 * enabled action of the attached sets. Pending checks, timers and monitors hold plain action
 * pointers, so an action has to be unbound and forgotten before it is destroyed.
 */
#include "engine/input/InputActionSystem.h"

#include <algorithm>
#include <cassert>

#include "InputDevices.h"
#include "InputInternal.h"
#include "InputText.h"
#include "engine/core/Log.h"

namespace engine {

InputActionSystem& InputActionSystem::of(World& world) {
    if (auto* s = world.system<InputActionSystem>()) return *s;
    RawInput& raw = RawInput::of(world);  // read by this system, so it must run first
    InputActionSystem* s = world.addSystem(std::make_unique<InputActionSystem>());
    s->raw_ = &raw;
    return *s;
}

InputActionSystem::InputActionSystem() {
    auto keyboard = std::make_shared<input_devices::Keyboard>();
    auto mouse = std::make_shared<input_devices::Mouse>();
    auto touchscreen = std::make_shared<input_devices::Touchscreen>();
    keyboard_ = keyboard.get();
    mouse_ = mouse.get();
    touchscreen_ = touchscreen.get();
    // These owners keep the built-in devices alive even after removal from devices_, so applyRaw
    // can go on using the plain pointers.
    keyboardPtr_ = keyboard;
    mousePtr_ = mouse;
    touchscreenPtr_ = touchscreen;
    devices_ = {keyboardPtr_, mousePtr_, touchscreenPtr_};
}

InputActionSystem::~InputActionSystem() {
    // The sets outlive their world here: they end disabled and unattached.
    for (const Attached& a : assets_) {
        for (InputAction* action : a.raw->actions_) {
            if (!action->enabled_) continue;
            // Has to happen while the devices still exist, since unbind edits the monitors of
            // their controls; the members that own them are destroyed only after this body. The
            // plain asset pointer is used unchecked, so a set must be detached before it dies.
            unbind(*action);
            action->enabled_ = false;
            ++action->generation_;
            --action->map_->enabledCount_;
            action->pendingCheck_ = false;
            action->rest();
            action->phase_ = InputActionPhase::Disabled;
        }
        a.raw->system_ = nullptr;
    }
}

// ---- devices ----

InputDevicePtr InputActionSystem::findDevice(std::string_view layoutOrName) const {
    // With several devices of one layout, the one earliest in the list is returned.
    for (const InputDevicePtr& d : devices_) {
        if (d->isA(layoutOrName) || input_text::equalsIgnoreCase(d->name(), layoutOrName)) return d;
    }
    return nullptr;
}

InputDevicePtr InputActionSystem::addDevice(std::string_view layout, std::vector<std::string> usages) {
    int same = 0;
    for (const InputDevicePtr& d : devices_) same += d->isA(layout) ? 1 : 0;
    std::string name(layout);
    // The first device of a layout keeps the bare name; when one is already present, the next gets
    // "1" appended.
    if (same > 0) name += std::to_string(same);
    InputDevicePtr d = input_devices::make(layout, name, -1);
    if (!d) {
        log::warning("input: no device layout \"" + std::string(layout) + "\"");
        return nullptr;
    }
    d->usages_ = std::move(usages);
    addDeviceNow(d);
    return d;
}

void InputActionSystem::removeDevice(const InputDevicePtr& device) {
    if (device) removeDeviceNow(device);
}

void InputActionSystem::addDeviceNow(InputDevicePtr device) {
    device->added_ = true;
    devices_.push_back(std::move(device));
    devicesChanged();
}

void InputActionSystem::removeDeviceNow(const InputDevicePtr& device) {
    const InputDevicePtr keep = device;  // its controls stay valid while actions let go of them
    const auto it = std::find(devices_.begin(), devices_.end(), keep);
    if (it == devices_.end()) return;
    devices_.erase(it);
    // Cleared before the rebind below: bind skips devices that are not added, even when a map or
    // asset names them in its own list.
    keep->added_ = false;
    // The lookup tables hold plain pointers. Without this, a later event with the same id would
    // reach a freed device; now it creates a new one.
    std::erase_if(pads_, [&](const auto& p) { return p.second == keep.get(); });
    std::erase_if(sticks_, [&](const auto& p) { return p.second == keep.get(); });
    if (keep == keyboardPtr_ || keep == mousePtr_ || keep == touchscreenPtr_) {
        log::warning("input: the built-in device \"" + keep->name() +
                     "\" was removed; it will not come back");
    }
    devicesChanged();
}

void InputActionSystem::devicesChanged() {
    // Walked by index because evaluate can run handlers, and a set attached by one may make
    // assets_ reallocate.
    for (std::size_t i = 0; i < assets_.size(); ++i) {
        InputActionAsset* asset = assets_[i].raw;
        for (InputAction* a : asset->actions_) {
            if (!a->enabled_) continue;
            // bind only appends, so the old entries must go first or they would be doubled.
            unbind(*a);
            bind(*a);
            if (!a->inProgress()) continue;
            // An action under way may have lost its control.
            if (inUpdate_) {
                // During an update the time and update number are current, so the action is
                // evaluated at once. Outside one they belong to the previous update, and the check
                // waits for the next.
                a->evaluate(nullptr, time_, update_);
            } else {
                queueCheck(*a);
            }
        }
    }
}

void InputActionSystem::queueValue(InputControl& control, InputValue value) {
    if (!control.isSource()) {
        log::warning("input: \"" + control.path() + "\" follows other controls and cannot be set");
        return;
    }
    for (const InputDevicePtr& d : devices_) {
        // The search turns the control's device into a shared pointer. Stored with the queued
        // value, it keeps the plain control pointer valid until the value is applied.
        if (d.get() == &control.device()) {
            queued_.push_back({d, &control, value});
            return;
        }
    }
    log::warning("input: \"" + control.path() + "\" belongs to a device that is not connected");
}

// ---- sets and actions ----

void InputActionSystem::attach(InputActionAsset& asset) {
    assets_.push_back({&asset, asset.weak_from_this()});
    // keepAlive_ was filled when the update began, so a set attached by a handler is added here to
    // get the same protection.
    if (inUpdate_) {
        if (auto keep = asset.weak_from_this().lock()) keepAlive_.push_back(std::move(keep));
    }
}

void InputActionSystem::detach(InputActionAsset& asset) {
    std::erase_if(assets_, [&](const Attached& a) { return a.raw == &asset; });
}

void InputActionSystem::bind(InputAction& action) {
    InputActionMap& map = *action.map_;
    InputActionAsset& asset = *map.asset_;
    // The narrowest device list wins outright: the map's, then the asset's, then all connected
    // devices. A list that is set but empty binds nothing. Masks combine instead: a binding has to
    // pass both the asset's and the map's.
    const std::vector<InputDevicePtr>& devices = map.devices_     ? *map.devices_
                                                 : asset.devices_ ? *asset.devices_
                                                                  : devices_;
    auto passes = [&](const InputBinding& b) {
        return (!asset.mask_ || asset.mask_->matches(b)) && (!map.mask_ || map.mask_->matches(b));
    };
    std::vector<InputControl*> found;
    auto resolve = [&](const InputControlPath& path) {
        found.clear();
        for (const InputDevicePtr& d : devices) {
            if (d && d->added_) path.collectControls(*d, found);
        }
    };

    const std::span<const InputBinding> bindings = map.bindings();
    const int n = static_cast<int>(bindings.size());
    for (int i = 0; i < n; ++i) {
        const detail::InputBindingInfo& info = asset.info(map, i);
        const InputBinding& b = bindings[static_cast<std::size_t>(i)];
        // Parts are skipped because their head gathers them. With a head at 3, parts at 4 and 5
        // and a plain binding at 6, the inner loop takes 4 and 5 and stops at 6; the outer loop
        // then passes over 4 and 5.
        if (info.action != &action || b.isPartOfComposite) continue;
        if (b.isComposite) {
            // The head passing keeps every part; else each part is judged by itself.
            const bool headPasses = passes(b);
            InputAction::Composite composite{i, info.mode, {}};
            for (int j = i + 1; j < n && bindings[static_cast<std::size_t>(j)].isPartOfComposite; ++j) {
                const detail::InputBindingInfo& part = asset.info(map, j);
                if (part.head != i || !part.path) continue;
                if (!headPasses && !passes(bindings[static_cast<std::size_t>(j)])) continue;
                resolve(*part.path);
                for (InputControl* c : found) composite.parts.emplace_back(part.part, c);
            }
            // A composite with no resolved control leaves no entry, so it cannot take part in
            // evaluation.
            if (composite.parts.empty()) continue;
            // The index is read before the push below, so it names the composite about to be
            // added: 0 for the first. A null control marks such an entry, and -1 marks a plain
            // one.
            action.entries_.push_back({nullptr, static_cast<int>(action.composites_.size()), i});
            action.composites_.push_back(std::move(composite));
            continue;
        }
        if (!info.path || !passes(b)) continue;
        resolve(*info.path);
        for (InputControl* c : found) {
            // Only directly bound controls are filtered by the expected type; composite parts are
            // taken as they resolve.
            if (inputControlAccepted(action.expectedControlType_, c->type()))
                action.entries_.push_back({c, -1, i});
        }
    }

    auto watch = [&](InputControl* c) {
        // One control may serve several bindings of the same action, but the action is listed once
        // among its monitors.
        if (std::find(c->monitors_.begin(), c->monitors_.end(), &action) == c->monitors_.end()) {
            c->monitors_.push_back(&action);
        }
    };
    for (const InputAction::Entry& e : action.entries_) {
        if (e.control != nullptr) {
            watch(e.control);
        } else {
            for (const auto& p : action.composites_[static_cast<std::size_t>(e.composite)].parts)
                watch(p.second);
        }
    }
}

// Follows the entries to find the controls to leave, so the lists can be cleared only afterwards,
// and the controls must still be alive.
void InputActionSystem::unbind(InputAction& action) {
    auto unwatch = [&](InputControl* c) { std::erase(c->monitors_, &action); };
    for (const InputAction::Entry& e : action.entries_) {
        if (e.control != nullptr) {
            unwatch(e.control);
        } else {
            for (const auto& p : action.composites_[static_cast<std::size_t>(e.composite)].parts)
                unwatch(p.second);
        }
    }
    action.entries_.clear();
    action.composites_.clear();
    action.driver_ = -1;
}

void InputActionSystem::queueCheck(InputAction& action) {
    // The flag keeps an action from being queued twice before its check runs.
    if (action.pendingCheck_) return;
    action.pendingCheck_ = true;
    pending_.push_back(&action);
}

void InputActionSystem::startTimer(InputAction& action) {
    if (std::find(timers_.begin(), timers_.end(), &action) == timers_.end()) timers_.push_back(&action);
}

void InputActionSystem::stopTimer(InputAction& action) {
    std::erase(timers_, &action);
}

void InputActionSystem::forget(InputAction& action) {
    if (action.pendingCheck_) {
        action.pendingCheck_ = false;
        std::erase(pending_, &action);
    }
    stopTimer(action);
}

// ---- the input update ----

void InputActionSystem::onInput(World& world) {
    // Updates must not nest: the whole pass shares changed_, touched_ and keepAlive_.
    assert(!inUpdate_);
    time_ = world.time().unscaledTime;
    ++update_;
    inUpdate_ = true;
    // No set is freed while its actions are being driven, even if a handler
    // lets go of its last owner.
    keepAlive_.clear();
    for (const Attached& a : assets_) {
        if (auto keep = a.weak.lock()) keepAlive_.push_back(std::move(keep));
    }

    // Per-frame controls (deltas, scroll, taps) return to rest.
    for (std::size_t i = 0; i < devices_.size(); ++i) devices_[i]->beginUpdate(changed_);
    // Sent on before any new input, so a control's return to rest and its fresh value in the same
    // update reach the actions as two changes.
    propagate();

    // Actions just enabled with the initial-state check, and actions that
    // may have lost their control.
    std::vector<InputAction*> pending;
    // Swapped out so that checks queued by handlers go to a new list and wait for the next update.
    pending.swap(pending_);
    for (InputAction* a : pending) {
        // An action forgotten after the swap is no longer found in pending_, so its cleared flag
        // is what skips it here. The flag is reset before evaluating to let the action queue
        // itself again.
        if (!a->pendingCheck_) continue;
        a->pendingCheck_ = false;
        a->evaluate(nullptr, time_, update_);
    }

    std::vector<Queued> queued;
    queued.swap(queued_);
    for (Queued& q : queued) {
        // A handler may have removed the device since the value was queued.
        if (!q.device->added_) continue;
        static_cast<InputDevice&>(*q.device).applySource(*q.control, q.value, changed_);
        propagate();
    }

    if (raw_ != nullptr) {
        for (const RawEvent& e : raw_->events()) {
            applyRaw(e);
            // Run after each event, not once at the end: a key pressed and released within one
            // update is evaluated both down and up, where a single pass would see only the
            // release.
            propagate();
        }
    }

    if (!timers_.empty()) {
        // A copy, because stopTimer and the handlers change timers_ during the walk.
        const std::vector<InputAction*> timers = timers_;
        for (InputAction* a : timers) {
            // A hair of slack: frame times add up in floating point.
            if (a->holdDeadline_ >= 0.0 && time_ + 1e-7 >= a->holdDeadline_) {
                // Stopped before the call, so that a timer started during holdTimeout is not
                // erased afterwards.
                stopTimer(*a);
                a->holdTimeout(time_, update_);
            }
        }
    }

    inUpdate_ = false;
    std::vector<std::shared_ptr<InputActionAsset>> release;
    // Moved to a local so that a set whose last owner is released here is destroyed with
    // keepAlive_ already empty and the update marked as over.
    release.swap(keepAlive_);
}

void InputActionSystem::propagate() {
    if (changed_.empty()) return;
    // A new stamp per pass marks actions already collected, without resetting them. If an action
    // watches two changed controls, it is evaluated once, with the first of them.
    ++stamp_;
    touched_.clear();
    for (InputControl* c : changed_) {
        for (InputAction* a : c->monitors_) {
            if (a->stamp_ == stamp_) continue;
            a->stamp_ = stamp_;
            touched_.emplace_back(a, c);
        }
    }
    changed_.clear();
    // Evaluation starts only after collecting: a handler may add or remove a device, and the
    // rebinding would alter the monitors lists during the walk above.
    for (std::size_t i = 0; i < touched_.size(); ++i) {
        const auto [action, control] = touched_[i];
        action->evaluate(control, time_, update_);
    }
}

void InputActionSystem::applyRaw(const RawEvent& event) {
    // Finds the pad by its event id or creates it, so a button or axis event works without an
    // earlier connect event. The id does not set the name: if the first pad has id 5, it is still
    // "Gamepad".
    auto pad = [&](int id) -> input_devices::Gamepad& {
        for (auto& [i, p] : pads_) {
            if (i == id) return *p;
        }
        int same = 0;
        for (const InputDevicePtr& d : devices_) same += d->isA("Gamepad") ? 1 : 0;
        auto d = std::make_shared<input_devices::Gamepad>(
            same == 0 ? "Gamepad" : "Gamepad" + std::to_string(same), id);
        pads_.emplace_back(id, d.get());
        addDeviceNow(d);
        return *d;
    };
    auto stick = [&](int id) -> input_devices::Joystick& {
        for (auto& [i, s] : sticks_) {
            if (i == id) return *s;
        }
        int same = 0;
        for (const InputDevicePtr& d : devices_) same += d->isA("Joystick") ? 1 : 0;
        auto d = std::make_shared<input_devices::Joystick>(
            same == 0 ? "Joystick" : "Joystick" + std::to_string(same), id);
        sticks_.emplace_back(id, d.get());
        addDeviceNow(d);
        return *d;
    };
    // Finds the shared owner of a plain device pointer, which removeDeviceNow needs.
    auto remove = [&](const InputDevice* device) {
        for (const InputDevicePtr& d : devices_) {
            if (d.get() == device) {
                removeDeviceNow(InputDevicePtr(d));
                return;
            }
        }
    };

    std::visit(
        [&](const auto& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, raw::KeyEvent>) {
                keyboard_->setKey(e.key, e.down, changed_);
            } else if constexpr (std::is_same_v<E, raw::MouseMoveEvent>) {
                mouse_->move(e.position, changed_);
            } else if constexpr (std::is_same_v<E, raw::MouseButtonEvent>) {
                mouse_->button(e.button, e.down, e.position, changed_);
            } else if constexpr (std::is_same_v<E, raw::ScrollEvent>) {
                mouse_->scroll(e.delta, changed_);
            } else if constexpr (std::is_same_v<E, raw::TouchEvent>) {
                touchscreen_->touch(e, time_, changed_);
            } else if constexpr (std::is_same_v<E, raw::GamepadConnectEvent>) {
                if (e.connected) {
                    pad(e.device);
                } else {
                    for (const auto& [i, p] : pads_) {
                        if (i == e.device) {
                            remove(p);
                            // The loop has to end here, since the removal erased the entry of
                            // pads_ it stands on.
                            break;
                        }
                    }
                }
            } else if constexpr (std::is_same_v<E, raw::GamepadButtonEvent>) {
                pad(e.device).button(e.button, e.down, changed_);
            } else if constexpr (std::is_same_v<E, raw::GamepadAxisEvent>) {
                pad(e.device).axis(e.axis, e.value, changed_);
            } else if constexpr (std::is_same_v<E, raw::JoystickEvent>) {
                if (e.kind == raw::JoystickEvent::Kind::Disconnect) {
                    for (const auto& [i, s] : sticks_) {
                        if (i == e.device) {
                            remove(s);
                            break;
                        }
                    }
                    // Leaves before the stick lookup below, which would create a new joystick for
                    // the id just disconnected.
                    return;
                }
                stick(e.device).apply(e, changed_);
            }
        },
        event);
}

}  // namespace engine
