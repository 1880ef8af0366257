#pragma once

#include "B1ButtonData.h"
#include "B1InteractControllr.h"
#include "B1ModelClick.h"
#include "B1ResetPlayer.h"
#include "B1SliderRate.h"
#include "engine/scene/World.h"

namespace kinesis::buttons {

// Compares the panels every frame and runs the round-won routine.
class B1GameMode : public engine::Component {
public:
    // The running round-won routine, or none.
    engine::RoutineHandle WinCoroutine;
    // Scene references.
    engine::Ref<B1ButtonData> Player;
    engine::Ref<B1ResetPlayer> ResetPlayer;
    engine::Ref<B1InteractControllr> playerInteract;
    engine::Ref<B1ModelClick> ModelClick;
    engine::Ref<B1InteractControllr> modelInteract;
    engine::Ref<B1SliderRate> sliderRate;
    // Scene: seconds of game time between a won round and the next.
    float WaitDuration = 0.0f;

    void onUpdate() override { CheckWin(); }

private:
    void CheckWin();
    void IsWin();
    engine::Routine winRoutine();

    bool warnedMissing_ = false;
    bool warnedWait_ = false;
};

}  // namespace kinesis::buttons
