#pragma once

#include "Score.h"
#include "engine/scene/World.h"

namespace kinesis::rocks {

// The level's rules, on the loss area: 50 points win, and the player
// entering the area loses. Both freeze the game.
class GameMode : public engine::Component {
public:
    static constexpr int kWinningScore = 50;

    // Scene: the level's score.
    engine::Ref<kinesis::rocks::Score> Score;

    void onUpdate() override { CheckWin(); }
    void onTriggerBegin(engine::Collider2D& other) override;

private:
    void CheckWin();

    bool warnedNoScore_ = false;
};

}  // namespace kinesis::rocks
