#pragma once

#include "Rock.h"
#include "engine/physics/LayerMask.h"

namespace kinesis::rocks {

// A rock that crumbles a set time after something first touches it.
class Rock_Gray : public Rock {
public:
    // Scene: read by nothing.
    engine::LayerMask playerLayer;
    // Scene (on the template): seconds from the first touch to crumbling;
    // each clone counts its own copy down.
    float FullTime = 0.0f;
    // Touched: the countdown runs.
    bool StartDisable = false;

    void onCreate() override;
    void onUpdate() override;
    void onTriggerBegin(engine::Collider2D& other) override;

private:
    void DisableRock();
};

}  // namespace kinesis::rocks
