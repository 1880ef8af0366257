#pragma once

#include <cstdint>

#include "engine/scene/World.h"
#include "engine/ui/Label.h"

namespace kinesis::burger {

class Board;

// The countdown: shows the time left, turns red in the last 10 seconds and at zero sends the board out.
class Y1Clock : public engine::Component {
public:
    engine::Ref<engine::ui::Label> Text;  // fetched from the same object
    engine::Ref<Board> board;
    float milliseconds = 0.0f;  // hundredths shown last
    std::int32_t minutes = 0;
    std::int32_t seconds = 0;
    float time = 60.0f;  // scene: seconds of one game
    float timeCounter = 0.0f;
    bool isCountDown = false;

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void SettimeCounter();

private:
    void CounterTime();
    void ChangeColor();
};

}  // namespace kinesis::burger
