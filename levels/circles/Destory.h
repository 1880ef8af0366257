#pragma once

#include "engine/scene/World.h"

namespace kinesis::circles {

// On each circle: removes the circle once it has fallen to y -10 or below.
class Destory : public engine::Component {
public:
    void onUpdate() override { DestoryObject(); }

private:
    void DestoryObject();
};

}  // namespace kinesis::circles
