#pragma once

#include <cstdint>

#include "engine/core/Math.h"

namespace kinesis::rocks {

// A rock's number and position as one record. The rock table keeps its own
// map and does not use it.
class RockDatas {
private:
    std::int32_t ID = 0;
    engine::Vec2 position;
};

}  // namespace kinesis::rocks
