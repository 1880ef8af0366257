#pragma once

#include "RockData.h"
#include "engine/scene/World.h"

namespace kinesis::rocks {

// A sinking platform of the rock field. It sinks at the speed it was made
// with and leaves the field once it has sunk to the bottom line.
class Rock : public engine::Component {
public:
    // The y at or below which a rock leaves the field.
    static constexpr float kBottom = -5.5f;

    // Set by the generator when the rock is made.
    engine::Ref<RockData> rockData;
    float VerticalSpeed = 0.0f;

    void onUpdate() override;

    // Removal once the rock has sunk to the bottom line (tested before the move).
    void Checksituation();
    void VerticalMove();

protected:
    // Takes the rock out of the table by the number in its name, logs how
    // many rocks are left and destroys its object at the end of the frame.
    void RemoveFromField();
};

}  // namespace kinesis::rocks
