#pragma once

#include "engine/scene/World.h"

namespace kinesis::burger {

// The parent object of every bun; clears them when the level ends.
class GenerateParent : public engine::Component {
public:
    void DestoryChildren();
};

}  // namespace kinesis::burger
