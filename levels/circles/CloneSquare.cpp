#include "CloneSquare.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace kinesis::circles {

void CloneSquare::Generate() {
    timecounter -= time().deltaTime;
    if (timecounter <= 0.0f) {
        Clone();
        timecounter = Fulltime;  // set, not added: a long frame makes one circle
    }
}

void CloneSquare::Clone() {
    number = engine::random::range(0, 10);
    const std::size_t which = number > 7 ? 1 : 0;
    const int place = engine::random::range(0, static_cast<int>(BornPlace.size()));
    // The scene promises two templates and a birth place; a broken one spawns nothing.
    auto missing = [&](const std::string& what) {
        if (!warned_)
            engine::log::warning("spawner \"" + gameObject().name() + "\": " + what + "; no circle");
        warned_ = true;
    };
    if (which >= Circles.size() || !Circles[which]) {
        missing("circle template " + std::to_string(which) + " is missing");
        return;
    }
    if (BornPlace.empty() || !BornPlace[static_cast<std::size_t>(place)]) {
        missing("no birth place");
        return;
    }
    const engine::Vec3 at = BornPlace[static_cast<std::size_t>(place)]->position();
    engine::ObjectRef circle = world().instantiate(Circles[which], at, engine::Quat::identity());
    if (circle) circle->setActive(true);
}

}  // namespace kinesis::circles
