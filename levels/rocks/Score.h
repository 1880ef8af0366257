#pragma once

#include <cstdint>

#include "engine/scene/World.h"
#include "engine/ui/Label.h"

namespace kinesis::rocks {

// The score label: points grow by a set amount every tick of game time.
class Score : public engine::Component {
public:
    // The label of this object, fetched when the object is created.
    engine::Ref<engine::ui::Label> Text;
    std::int32_t score = 0;
    // Scene: points per tick and the tick period in seconds.
    std::int32_t _addScore = 0;
    float Fulltime = 0.0f;
    // Time left until the next tick; 0 at first, so the first frame scores.
    float Timecounter = 0.0f;

    void onCreate() override;
    void onUpdate() override { AddScore(_addScore); }

    void AddScore(std::int32_t amount);
    void WriteScore();

private:
    bool warnedNoText_ = false;
};

}  // namespace kinesis::rocks
