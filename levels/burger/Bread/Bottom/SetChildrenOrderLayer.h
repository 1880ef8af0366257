#pragma once

#include "engine/scene/World.h"

namespace kinesis::burger {

// On every bun: what landed later draws over what landed before.
class SetChildrenOrderLayer : public engine::Component {
public:
    void onUpdate() override { SetOrderLayer(); }

private:
    void SetOrderLayer();
};

}  // namespace kinesis::burger
