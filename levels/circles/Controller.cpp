#include "Controller.h"

#include "engine/core/Log.h"

namespace kinesis::circles {

namespace {

// The score wraps at the ends of its 32-bit range rather than overflowing.
std::int32_t add(std::int32_t score, std::int32_t delta) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(score) + static_cast<std::uint32_t>(delta));
}

}  // namespace

void Controller::onPointerDown(const engine::PointerEvent&) {
    // A circle already on its way out (pressed by a second finger in the
    // same frame) does not count again.
    if (gameObject().destroyPending()) return;
    const std::int32_t delta = circleType == CircleType::Red ? 1 : -1;
    engine::log::info(delta > 0 ? "Mouse Right" : "Mouse false");
    if (NewVantorScript* holder = newVantorScript.get()) {
        holder->score = add(holder->score, delta);
    } else {
        engine::log::warning("circle \"" + gameObject().name() +
                             "\" has no score holder; the press is not counted");
    }
    world().destroy(object());
}

}  // namespace kinesis::circles
