/*
 * Sinks a rock at its own speed each frame and, once it is at the bottom line, erases its table
 * entry and destroys its object. The removal is shared with derived rocks, which can call it for
 * reasons of their own.
 */
#include "Rock.h"

#include <string>

#include "RockNumber.h"
#include "engine/core/Log.h"

namespace kinesis::rocks {

void Rock::onUpdate() {
    Checksituation();
    VerticalMove();
}

void Rock::Checksituation() {
    // A rock that the generator did not make has no table and stays.
    if (gameObject().position().y <= kBottom && rockData) RemoveFromField();
}

void Rock::VerticalMove() {
    engine::GameObject& o = gameObject();
    engine::Vec3 p = o.position();
    p.y -= VerticalSpeed * time().deltaTime;
    o.setPosition(p);
}

void Rock::RemoveFromField() {
    if (rockData) {
        auto& table = rockData->RockDatas;
        if (const auto number = rockNumberFromName(gameObject().name())) {
            // The number in the name is the link to the entry, so renaming a rock would leave its
            // entry behind or erase another's.
            table.erase(*number);
        } else {
            engine::log::warning("Rock: the name \"" + gameObject().name() +
                                 "\" carries no rock number; nothing is taken from the rock table");
        }
        engine::log::info(std::to_string(table.size()));
    } else {
        engine::log::warning("Rock: " + gameObject().name() +
                             " has no rock table; it is removed without an entry");
    }
    world().destroy(object());
}

}  // namespace kinesis::rocks
