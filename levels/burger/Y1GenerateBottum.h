#pragma once

#include <cstdint>

#include "engine/scene/World.h"

namespace kinesis::burger {

class Y1PlayerControllor;

// The bun spawner: makes a bun on request, slides it into place and makes it the pan's current bun.
class Y1GenerateBottum : public engine::Component {
public:
    bool StopGenerateFood = false;     // from a serve until the next bun is in place
    engine::ObjectRef Bread_b;         // scene: the bottom bun template
    engine::ObjectRef GenerateParent;  // scene: parent of every new bun
    float GenerateDuration = 0.6f;
    bool GenerateBottum = false;  // request for a new bun
    engine::Ref<Y1PlayerControllor> playerControllor;

    void onUpdate() override { Generate(); }
    std::int32_t madeCount() const { return index; }

private:
    void Generate();
    void FinishGenerate();

    std::int32_t index = 0;  // buns made in this level
};

}  // namespace kinesis::burger
