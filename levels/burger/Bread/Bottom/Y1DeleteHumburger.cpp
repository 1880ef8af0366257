/*
 * Discards a bun: DeleteHumburger starts the move down to y = -7 and stops the counting at once,
 * while AfterComplete waits for the move to end before it asks the spawner for the next bun and
 * destroys this one.
 */
#include "Y1DeleteHumburger.h"

#include "Bread/Bottom/CompareWithFoodOrder.h"
#include "Y1GenerateBottum.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"

namespace kinesis::burger {

using namespace engine;

void Y1DeleteHumburger::onCreate() {
    compareWithFoodOrder = getComponent<CompareWithFoodOrder>();
    if (!compareWithFoodOrder)
        log::warning("Y1DeleteHumburger on bun '" + gameObject().name() + "' has no counter");
}

void Y1DeleteHumburger::DeleteHumburger() {
    sinking_ = true;
    tween::moveY(object(), -7.0f, DestroyDuration).onComplete([me = ref<Y1DeleteHumburger>()] {
        if (Y1DeleteHumburger* d = me.get()) d->AfterComplete();
    });
    if (CompareWithFoodOrder* c = compareWithFoodOrder.get()) c->AfterPack = true;
}

void Y1DeleteHumburger::AfterComplete() {
    if (Y1GenerateBottum* g = generateBottum.get()) {
        // Set only now, so no new bun is requested from here while this one is still sinking.
        g->GenerateBottum = true;
    } else {
        log::warning("Y1DeleteHumburger: the bun has no spawner; no next bun is asked for");
    }
    world().destroy(object());
}

}  // namespace kinesis::burger
