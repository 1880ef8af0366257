/*
 * Turns pointer events into press and release calls on the pad by listing the pointers that are
 * down: the first to arrive presses, the last to leave releases.
 */
#include "OnScreenButton.h"

#include <algorithm>

namespace kinesis::rocks {

void OnScreenButton::onPointerDown(const engine::PointerEvent& e) {
    if (std::find(pointers_.begin(), pointers_.end(), e.pointerId) != pointers_.end()) return;
    pointers_.push_back(e.pointerId);
    if (pointers_.size() == 1 && pad) pad->press(part);
}

void OnScreenButton::onPointerUp(const engine::PointerEvent& e) {
    drop(e.pointerId);
}

void OnScreenButton::onPointerExit(const engine::PointerEvent& e) {
    // A finger that slides off lets go.
    drop(e.pointerId);
}

void OnScreenButton::onDisable() {
    if (pointers_.empty()) return;
    pointers_.clear();
    if (pad) pad->release(part);
}

void OnScreenButton::drop(std::int64_t pointerId) {
    const auto it = std::find(pointers_.begin(), pointers_.end(), pointerId);
    // An up that follows an exit finds its pointer already gone and stops here, so the pad gets no
    // second release.
    if (it == pointers_.end()) return;
    pointers_.erase(it);
    if (pointers_.empty() && pad) pad->release(part);
}

}  // namespace kinesis::rocks
