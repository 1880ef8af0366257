/*
 * Polls the GenerateBottum flag and turns a request into a bun that is wired, activated, handed to
 * the pan and slid into place. The pan refuses serves and discards while StopGenerateFood is set;
 * the end of the slide clears it.
 */
#include "Y1GenerateBottum.h"

#include <string>

#include "Bread/Bottom/Y1DeliverFood.h"
#include "Y1PlayerControllor.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"

namespace kinesis::burger {

using namespace engine;

void Y1GenerateBottum::Generate() {
    if (!GenerateBottum) return;
    if (!Bread_b) {
        // Clearing the request here keeps the failure from repeating every frame.
        log::warning("Y1GenerateBottum: no bun template; the request is dropped");
        GenerateBottum = false;
        return;
    }
    ObjectRef bun = world().instantiate(Bread_b);
    if (!bun) {
        GenerateBottum = false;
        return;
    }
    if (auto deliver = bun->getComponent<Y1DeliverFood>()) deliver->generateBottum = ref<Y1GenerateBottum>();
    if (GenerateParent) {
        bun->setParent(GenerateParent, true);
    } else {
        log::warning("Y1GenerateBottum: no parent object for buns; the bun stays a root");
    }
    bun->setActive(true);
    // Named before the increment: the first bun is "0" while madeCount() becomes 1.
    bun->setName(std::to_string(index));
    ++index;
    if (Y1PlayerControllor* pan = playerControllor.get()) {
        pan->NewBreadBottom = bun;
    } else {
        log::warning("Y1GenerateBottum: no pan to hand the bun to");
    }
    GenerateBottum = false;
    // The callback holds a Ref, not this, because the spawner may be gone when the slide ends.
    tween::moveY(bun, -3.0f, GenerateDuration).onComplete([me = ref<Y1GenerateBottum>()] {
        if (Y1GenerateBottum* g = me.get()) g->FinishGenerate();
    });
}

void Y1GenerateBottum::FinishGenerate() {
    StopGenerateFood = false;
}

}  // namespace kinesis::burger
