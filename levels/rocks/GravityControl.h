#pragma once

#include "engine/scene/World.h"

namespace kinesis::rocks {

// The sinking speed that new rocks receive; it grows on a fixed period, so
// later rocks sink faster while each rock keeps its own speed.
class GravityControl : public engine::Component {
public:
    // Scene: the starting speed in world units per second; it grows during the level.
    float VerticalSpeed = 0.0f;
    // Scene: added at each tick, and the tick period in seconds (0 to 5).
    float _addSpeed = 0.0f;
    float FullTime = 0.0f;
    // Time left until the next tick; 0 at first, so the first moving frame ticks.
    float Timecounter = 0.0f;

    void onCreate() override;
    void onUpdate() override { ChangeGravity(); }

private:
    void ChangeGravity();
};

}  // namespace kinesis::rocks
