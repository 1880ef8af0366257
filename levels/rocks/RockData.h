#pragma once

#include <cstdint>
#include <map>

#include "engine/scene/World.h"

namespace kinesis::rocks {

// The rock table on the generator: every living rock's world position by its
// number. Rocks are the generator's children named "Rock<number>"; every
// frame the table follows where they are now, so that the spacing test of a
// new rock compares against current positions.
class RockData : public engine::Component {
public:
    // Ordered by number: the spacing tests visit rocks oldest first.
    std::map<std::int32_t, engine::Vec2> RockDatas;

    void onUpdate() override { UpdatePosition(); }

private:
    void UpdatePosition();
};

}  // namespace kinesis::rocks
