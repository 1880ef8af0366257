#include "GameMode.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"

namespace kinesis::rocks {

void GameMode::CheckWin() {
    if (!Score) {
        if (!warnedNoScore_) engine::log::warning("GameMode: Score is not set; the level cannot be won");
        warnedNoScore_ = true;
        return;
    }
    // Checked also while frozen: a win stays a win until the score drops.
    if (Score->score >= kWinningScore) {
        engine::log::info("You Win!");
        world().setTimeScale(0.0f);
    }
}

void GameMode::onTriggerBegin(engine::Collider2D& other) {
    if (other.gameObject().compareTag("Player")) world().setTimeScale(0.0f);
}

}  // namespace kinesis::rocks
