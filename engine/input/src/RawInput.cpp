/*
 * Collects input events from callers and registered sources and turns them into the device state
 * for one frame. Posted events wait in queue_ until onInput runs; it clears the per-frame values,
 * polls the sources, takes the whole queue as this frame's events and applies them in order. Held
 * keys, mouse buttons, pad and stick values carry over between frames, whereas pressed and
 * released flags, typed text, mouse delta and scroll start afresh each time.
 */
#include "engine/input/RawInput.h"

#include <algorithm>

namespace engine {

RawInput& RawInput::of(World& world) {
    if (auto* r = world.system<RawInput>()) return *r;
    return *world.addSystem(std::make_unique<RawInput>());
}

// Only queues the event; the device state doesn't change until the next onInput takes the queue.
void RawInput::post(RawEvent event) {
    queue_.push_back(std::move(event));
}

void RawInput::addSource(std::function<void(RawInput&)> source) {
    sources_.push_back(std::move(source));
}

void RawInput::onInput(World&) {
    pressed_.reset();
    released_.reset();
    text_.clear();
    mouseDelta_ = {};
    scroll_ = {};
    // A touch that ended stays listed for the rest of its frame so that readers can see the end,
    // and is dropped at the start of the next one.
    touches_.erase(
        std::remove_if(touches_.begin(), touches_.end(), [](const TouchPoint& t) { return t.ended; }),
        touches_.end());
    for (TouchPoint& t : touches_) t.began = false;

    // Sources run before the swap, so what they post counts in this same frame.
    for (auto& s : sources_) s(*this);
    frameEvents_.clear();
    // After the swap queue_ is empty and frameEvents_ holds the batch, which stays readable until
    // the next onInput. Anything posted from now on belongs to the next frame.
    frameEvents_.swap(queue_);
    for (const RawEvent& e : frameEvents_) apply(e);
}

// Finds the state of a device or creates it, so a button or axis event is enough to register a pad
// that sent no connect event.
GamepadState& RawInput::pad(int device) {
    for (auto& p : gamepads_) {
        if (p.device == device) return p;
    }
    gamepads_.push_back({});
    gamepads_.back().device = device;
    return gamepads_.back();
}

JoystickState& RawInput::stick(int device) {
    for (auto& j : joysticks_) {
        if (j.device == device) return j;
    }
    joysticks_.push_back({});
    joysticks_.back().device = device;
    return joysticks_.back();
}

void RawInput::apply(const RawEvent& event) {
    std::visit(
        [this](const auto& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, raw::KeyEvent>) {
                // None and Count aren't real keys and must not reach the bit sets.
                if (e.key == Key::None || e.key == Key::Count) return;
                const std::size_t i = index(e.key);
                // Only a change sets a flag, so a repeated down of a held key isn't a new press. A
                // down and up in one frame set both pressed_ and released_, though the key ends as
                // not held.
                if (e.down && !keys_.test(i)) pressed_.set(i);
                if (!e.down && keys_.test(i)) released_.set(i);
                keys_.set(i, e.down);
            } else if constexpr (std::is_same_v<E, raw::TextEvent>) {
                text_ += e.text;
            } else if constexpr (std::is_same_v<E, raw::CompositionEvent>) {
                composition_ = e.text;
                compositionCursor_ = e.cursor;
            } else if constexpr (std::is_same_v<E, raw::MouseMoveEvent>) {
                // The first known position gives no delta; otherwise the pointer would seem to
                // jump there from its default position. Several moves in a frame add up: 10 to 13
                // to 18 gives 5 + 3 = 8.
                if (mousePresent_) mouseDelta_ += e.position - mousePosition_;
                mousePosition_ = e.position;
                mousePresent_ = true;
            } else if constexpr (std::is_same_v<E, raw::MouseButtonEvent>) {
                mousePosition_ = e.position;
                mousePresent_ = true;
                mouseButtons_[static_cast<std::size_t>(e.button)] = e.down;
            } else if constexpr (std::is_same_v<E, raw::ScrollEvent>) {
                scroll_ += e.delta;
            } else if constexpr (std::is_same_v<E, raw::TouchEvent>) {
                // Ended touches are skipped, so a finger id used again within the same frame gets
                // a new entry beside the ended one.
                auto it = std::find_if(touches_.begin(), touches_.end(),
                                       [&](const TouchPoint& t) { return t.finger == e.finger && !t.ended; });
                if (e.phase == raw::TouchEvent::Phase::Down) {
                    if (it == touches_.end()) {
                        touches_.push_back({e.finger, e.position, e.position, true, false});
                    } else {
                        // A second Down for a finger that is already touching only moves it.
                        it->position = e.position;
                    }
                } else if (it != touches_.end()) {
                    it->position = e.position;
                    if (e.phase == raw::TouchEvent::Phase::Up) it->ended = true;
                }
            } else if constexpr (std::is_same_v<E, raw::GamepadConnectEvent>) {
                if (e.connected) {
                    pad(e.device);
                } else {
                    gamepads_.erase(
                        std::remove_if(gamepads_.begin(), gamepads_.end(),
                                       [&](const GamepadState& p) { return p.device == e.device; }),
                        gamepads_.end());
                }
            } else if constexpr (std::is_same_v<E, raw::GamepadButtonEvent>) {
                if (e.button == GamepadButton::Count) return;
                pad(e.device).buttons.set(static_cast<std::size_t>(e.button), e.down);
            } else if constexpr (std::is_same_v<E, raw::GamepadAxisEvent>) {
                if (e.axis == GamepadAxis::Count) return;
                pad(e.device).axes[static_cast<std::size_t>(e.axis)] = std::clamp(e.value, -1.0f, 1.0f);
            } else if constexpr (std::is_same_v<E, raw::JoystickEvent>) {
                using K = raw::JoystickEvent::Kind;
                if (e.kind == K::Disconnect) {
                    joysticks_.erase(
                        std::remove_if(joysticks_.begin(), joysticks_.end(),
                                       [&](const JoystickState& j) { return j.device == e.device; }),
                        joysticks_.end());
                    return;
                }
                JoystickState& j = stick(e.device);
                // Bounds the index before it sizes an array, so one event can't make the lists
                // grow past 65 entries.
                if (e.index < 0 || e.index > 64) return;
                const auto i = static_cast<std::size_t>(e.index);
                if (e.kind == K::Axis) {
                    // The lists grow on demand: a first event for axis 3 makes four axes, with 0
                    // to 2 at rest.
                    if (j.axes.size() <= i) j.axes.resize(i + 1, 0.0f);
                    j.axes[i] = std::clamp(e.value, -1.0f, 1.0f);
                } else if (e.kind == K::Button) {
                    if (j.buttons.size() <= i) j.buttons.resize(i + 1, false);
                    j.buttons[i] = e.value != 0.0f;
                } else if (e.kind == K::Hat) {
                    if (j.hats.size() <= i) j.hats.resize(i + 1, 0);
                    j.hats[i] = static_cast<int>(e.value);
                }
            }
        },
        event);
}

}  // namespace engine
