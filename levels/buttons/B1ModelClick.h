#pragma once

#include <cstdint>
#include <vector>

#include "B1ButtonData.h"
#include "engine/core/Math.h"
#include "engine/scene/World.h"

namespace kinesis::buttons {

// Deals the model panel's pattern with random presses, on top of whatever
// pattern it already shows.
class B1ModelClick : public engine::Component {
public:
    // Scene: the model panel.
    engine::Ref<B1ButtonData> buttonData;
    // Scene: random presses per model build.
    std::int32_t OperationTimes = 0;

    void onStart() override { CreateModel(); }

    void CreateModel();
    // The grid positions of the model's lit cells, in grid order.
    std::vector<engine::Vec2> GetModelData() const;

private:
    void ClickAButton(const B1PositionMap& map);

    bool warnedNoCell_ = false;
};

}  // namespace kinesis::buttons
