#pragma once

#include "B1ButtonData.h"
#include "engine/scene/World.h"

namespace kinesis::buttons {

// Clears the player's panel between rounds.
class B1ResetPlayer : public engine::Component {
public:
    // The panel on the same object, fetched when the object is created.
    engine::Ref<B1ButtonData> buttonData;

    void onCreate() override { buttonData = getComponent<B1ButtonData>(); }

    // Every cell unlit, each in its own unlit colour.
    void ResetPlayer();
};

}  // namespace kinesis::buttons
