/*
 * Drives the level from the customer's arrival to the scene change. InView starts the walk, a
 * delayed call leads to InViewComplete, which slides the bubble in, and the end of that slide
 * calls GameStart, which switches on the spawner, clock, buns, notice and music. GameEnd switches
 * these off again and loads scene 0, while OutView only moves the customer back and closes the
 * bubble. The spawn loop runs as a routine of this component, and its handle tells whether it is
 * running.
 */
#include "CustomerController.h"

#include "Bread/GenerateParent/GenerateParent.h"
#include "GenerateFoods.h"
#include "Music/PlayMusic.h"
#include "Notices/Notices.h"
#include "Y1Clock.h"
#include "Y1GenerateBottum.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UiTweens.h"

namespace kinesis::burger {

using namespace engine;

// Looked up on each call and possibly empty, so callers test the result before they tween it.
Ref<ui::RectLayout> CustomerController::bubbleLayout() const {
    auto r = getComponentInChildren<ui::RectLayout>();
    if (!r) log::warning("CustomerController: no order bubble layout under the customer");
    return r;
}

Ref<ui::CanvasGroup> CustomerController::bubbleGroup() const {
    auto g = getComponentInChildren<ui::CanvasGroup>();
    if (!g) log::warning("CustomerController: no order bubble canvas group under the customer");
    return g;
}

void CustomerController::InView() {
    tween::move(object(), targetPosition, Duration).setEase(tween::Ease::OutBack);
    // The bubble does not wait for the walk to end: with a Duration of 1.0 it starts after 0.5 s.
    tween::delayedCall(
        Duration * 0.5f,
        [me = ref<CustomerController>()] {
            if (CustomerController* c = me.get()) c->InViewComplete();
        },
        ref<CustomerController>());
}

void CustomerController::InViewComplete() {
    // The callback runs later, so it holds a handle and looks the component up again instead of
    // keeping a raw pointer.
    const auto me = ref<CustomerController>();
    auto start = [me] {
        if (CustomerController* c = me.get()) c->GameStart();
    };
    if (auto layout = bubbleLayout()) {
        ui::moveAnchored(layout, {orderTargetPosition.x, orderTargetPosition.y}, orderDuration)
            .setEase(tween::Ease::OutBack)
            .onComplete(start);
    } else {
        start();  // without a bubble, play still starts
    }
    // Takes twice as long as the slide, 0.8 s against 0.4 s by default, so play starts while the
    // bubble is still fading in.
    if (auto group = bubbleGroup()) ui::fade(group, 1.0f, orderDuration * 2.0f);
}

void CustomerController::GameStart() {
    if (GenerateFoods* foods = generateFoods.get()) {
        const int kinds = static_cast<int>(foods->Foods.size());
        foods->index = random::range(0, kinds);
        // Must be set by the time Generate first runs, because its loop ends as soon as it finds
        // InGame false.
        foods->InGame = true;
        // A handle still held blocks a second loop, which would double the rate of ingredients.
        if (!generateFoodsCoroutine) generateFoodsCoroutine = startRoutine(foods->Generate());
    } else {
        log::warning("CustomerController: no ingredient spawner; play runs without ingredients");
    }
    if (Y1Clock* clock = Clock.get()) {
        clock->isCountDown = true;
        clock->SettimeCounter();
    } else {
        log::warning("CustomerController: no clock; the level has no end");
    }
    if (Y1GenerateBottum* g = generateBottum.get()) g->GenerateBottum = true;
    if (Notices* n = notices.get()) n->ShowNotice();
    if (PlayMusic* m = playMusic.get()) m->Play();
}

void CustomerController::OutView() {
    tween::move(object(), originalPosition, Duration).setEase(tween::Ease::OutBack);
    CloseOrder();
}

void CustomerController::GameEnd() {
    // Y1Food polls this flag and destroys its ingredient once it is set.
    End = true;
    if (GenerateFoods* foods = generateFoods.get()) foods->InGame = false;
    stopRoutine(generateFoodsCoroutine);
    // Emptied so that spawnLoopRunning reports false and a later GameStart can start the loop
    // again.
    generateFoodsCoroutine.reset();
    if (Y1Clock* clock = Clock.get()) clock->isCountDown = false;
    if (Y1GenerateBottum* g = generateBottum.get()) g->GenerateBottum = false;
    if (GenerateParent* p = generateParent.get()) p->DestoryChildren();
    if (Notices* n = notices.get()) n->HideNotice();
    if (PlayMusic* m = playMusic.get()) m->Stop();
    world().loadScene(0);
}

void CustomerController::CloseOrder() {
    if (auto layout = bubbleLayout()) {
        ui::moveAnchored(layout, {orderOriginalPosition.x, orderOriginalPosition.y}, orderDuration)
            .setEase(tween::Ease::OutBack);
    }
    if (auto group = bubbleGroup()) ui::fade(group, 0.0f, 0.2f);
}

// Unlike InViewComplete, this attaches no callback, so showing the bubble again does not restart
// play.
void CustomerController::OpenOrder() {
    if (auto layout = bubbleLayout()) {
        ui::moveAnchored(layout, {orderTargetPosition.x, orderTargetPosition.y}, orderDuration)
            .setEase(tween::Ease::OutBack);
    }
    if (auto group = bubbleGroup()) ui::fade(group, 1.0f, 0.2f);
}

}  // namespace kinesis::burger
