/*
 * Collects the lit positions of the player and model panels on each update and starts the
 * won-round routine when the lists are equal. That routine locks both panels, moves the slider,
 * waits, deals a new model, resets the player and unlocks. WinCoroutine stays set meanwhile, so
 * the still matching panels do not win again.
 */
#include "B1GameMode.h"

#include <cmath>

#include "B1LightUpButton.h"
#include "engine/core/Log.h"

namespace kinesis::buttons {

using namespace engine;

void B1GameMode::CheckWin() {
    if (!Player || !ModelClick) {
        if (!warnedMissing_)
            log::warning("B1GameMode: Player or ModelClick is not set; rounds are not checked");
        warnedMissing_ = true;
        return;
    }
    std::vector<Vec2> player;
    for (const auto& [key, cell] : Player->ButtonData) {
        if (cell && cell->isSelected) player.push_back(key);
    }
    const std::vector<Vec2> model = ModelClick->GetModelData();
    // Both lists follow grid order, so plain vector equality compares the patterns. Two panels
    // with no lit cell match too.
    if (player == model && !WinCoroutine) IsWin();
}

void B1GameMode::IsWin() {
    WinCoroutine = startRoutine(winRoutine());
}

Routine B1GameMode::winRoutine() {
    // The routine ends with its host, so `this` is alive at every step.
    if (!playerInteract || !modelInteract || !sliderRate || !ResetPlayer) {
        log::warning("B1GameMode: a scene reference is missing; its step of the won round is skipped");
    }
    if (playerInteract) playerInteract->UnInteractable();
    if (modelInteract) modelInteract->UnInteractable();
    if (sliderRate) sliderRate->SliderUp();
    // A wait that is not a number would hold every timed routine of the world.
    float wait = WaitDuration;
    if (!std::isfinite(wait)) {
        if (!warnedWait_)
            log::warning("B1GameMode: WaitDuration is not a finite number; the next round follows at once");
        warnedWait_ = true;
        wait = 0.0f;
    }
    co_await waitSeconds(wait);
    // The model's random presses work on locked cells, so dealing can finish before the player
    // gets control back.
    if (ModelClick) ModelClick->CreateModel();
    if (ResetPlayer) ResetPlayer->ResetPlayer();
    if (playerInteract) playerInteract->Interactable();
    if (modelInteract) modelInteract->Interactable();
    // Released last: any earlier, the old matching pattern could start another win.
    WinCoroutine.reset();
}

}  // namespace kinesis::buttons
