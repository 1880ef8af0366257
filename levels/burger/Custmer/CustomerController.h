#pragma once

#include "engine/scene/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectLayout.h"

namespace kinesis::burger {

class GenerateFoods;
class Y1GenerateBottum;
class Y1Clock;
class Notices;
class PlayMusic;
class GenerateParent;

// The customer: walks in, opens the order bubble and starts play; at the end
// walks away, stops everything and leaves the level.
class CustomerController : public engine::Component {
public:
    engine::Ref<GenerateFoods> generateFoods;
    engine::Ref<Y1GenerateBottum> generateBottum;
    engine::Ref<Y1Clock> Clock;
    engine::Ref<Notices> notices;
    engine::Ref<PlayMusic> playMusic;
    engine::Ref<GenerateParent> generateParent;
    engine::Vec3 originalPosition;
    engine::Vec3 targetPosition;
    float Duration = 1.0f;
    engine::Vec3 orderOriginalPosition;
    engine::Vec3 orderTargetPosition;
    float orderDuration = 0.4f;
    bool End = false;  // play has ended

    void InView();
    void OutView();
    void GameEnd();
    void CloseOrder();
    void OpenOrder();

    bool spawnLoopRunning() const { return static_cast<bool>(generateFoodsCoroutine); }

private:
    void InViewComplete();
    void GameStart();
    // The bubble: the first rectangle layout and canvas group on this object or its active descendants.
    engine::Ref<engine::ui::RectLayout> bubbleLayout() const;
    engine::Ref<engine::ui::CanvasGroup> bubbleGroup() const;

    engine::RoutineHandle generateFoodsCoroutine;
};

}  // namespace kinesis::burger
