/*
 * Serves a bun in two halves joined by a trigger contact. Deliver stops the counting and releases
 * a top bun; when an object tagged "Y1_Bread" enters the trigger, DeliverCoroutine attaches it,
 * freezes the food, waits and moves the bun to x = 20. FinishDeliver then compares the counts with
 * the order, adjusts the clock and destroys the bun. The food and the top are children of this
 * object, so a single move carries the whole stack.
 */
#include "Y1DeliverFood.h"

#include <string>

#include "Bread/Bottom/CompareWithFoodOrder.h"
#include "Custmer/CustomerController.h"
#include "Custmer/SetAnim.h"
#include "Desk/Transformer.h"
#include "Y1Clock.h"
#include "Y1GenerateBottum.h"
#include "Y1NumberControl.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/tween/Tweens.h"

namespace kinesis::burger {

using namespace engine;

void Y1DeliverFood::onCreate() {
    compareWithFoodOrder = getComponent<CompareWithFoodOrder>();
    if (!compareWithFoodOrder)
        log::warning("Y1DeliverFood on bun '" + gameObject().name() + "' has no counter");
}

void Y1DeliverFood::Deliver() {
    delivering_ = true;
    if (Y1GenerateBottum* g = generateBottum.get()) {
        g->StopGenerateFood = true;
    } else {
        log::warning("Y1DeliverFood: the bun has no spawner; the next bun cannot be asked for");
    }
    // Counting ends before the top bun falls, so food it knocks about cannot change the counts
    // that CheckFood reads later.
    if (CompareWithFoodOrder* c = compareWithFoodOrder.get()) c->AfterPack = true;
    if (!HamburgerTopCover) {
        log::warning("Y1DeliverFood: no top bun template; the serve cannot finish");
        return;
    }
    ObjectRef top = world().instantiate(HamburgerTopCover);
    if (!top) return;
    // The body type is set before activation, so the copy is already dynamic when it appears.
    if (auto rb = top->getComponent<Rigidbody2D>()) rb->setBodyType(RigidbodyType2D::Dynamic);
    top->setActive(true);
}

void Y1DeliverFood::onTriggerBegin(Collider2D& other) {
    GameObject& o = other.gameObject();
    if (o.destroyPending() || o.tag() != "Y1_Bread") return;
    startRoutine(DeliverCoroutine(o.ref()));
}

Routine Y1DeliverFood::DeliverCoroutine(ObjectRef collision) {
    if (GameObject* top = collision.get()) top->setParent(object(), true);
    SetChildrenStatic();
    co_await waitSeconds(1.5f);
    // Raised after the pause and lowered in FinishDeliver, so the flag spans the sideways move and
    // not the wait before it.
    if (Transformer* t = transformer.get()) t->isTransforming = true;
    tween::moveX(object(), 20.0f, moveDuration)
        .setEase(tween::Ease::Linear)
        .onComplete([me = ref<Y1DeliverFood>()] {
            if (Y1DeliverFood* d = me.get()) d->FinishDeliver();
        });
}

void Y1DeliverFood::SetChildrenStatic() {
    const GameObject& bun = gameObject();
    for (int i = 0; i < bun.childCount(); ++i) {
        GameObject* child = bun.child(i).get();
        // The top bun is already a child at this point; skipping it leaves its body dynamic while
        // the food under it is fixed.
        if (child == nullptr || child->tag() == "Y1_Bread") continue;
        if (auto rb = child->getComponent<Rigidbody2D>()) {
            rb->setBodyType(RigidbodyType2D::Static);
        } else {
            log::warning("Y1DeliverFood: child '" + child->name() + "' of bun '" + bun.name() +
                         "' has no rigid body to freeze");
        }
    }
}

void Y1DeliverFood::FinishDeliver() {
    if (Transformer* t = transformer.get()) t->isTransforming = false;
    if (Y1GenerateBottum* g = generateBottum.get()) g->GenerateBottum = true;
    if (CustomerController* c = customerController.get()) c->CloseOrder();
    // CheckFood reads the order's numbers, so it runs before WriteNumber is called on that same
    // object. With the default amounts, a time counter of 30 becomes 40 on a match and 25 on a
    // mismatch.
    if (CheckFood()) {
        if (Y1Clock* clock = Clock.get()) clock->timeCounter += addTime;
        if (SetAnim* a = setAnim.get()) a->GenerateRight = true;
        log::info("Success");
    } else {
        if (Y1Clock* clock = Clock.get()) clock->timeCounter -= reduceTime;
        if (SetAnim* a = setAnim.get()) a->GenerateFalse = true;
        log::info("Fail");
    }
    if (Y1NumberControl* n = NumberControl.get()) n->WriteNumber();
    world().destroy(object());
}

bool Y1DeliverFood::CheckFood() {
    const CompareWithFoodOrder* bun = compareWithFoodOrder.get();
    const Y1NumberControl* order = NumberControl.get();
    if (bun == nullptr || order == nullptr) {
        log::warning("Y1DeliverFood: judging without a counter or an order; the burger fails");
        return false;
    }
    // The match must be exact for each kind, so surplus food fails just as missing food does. For
    // an order of 1, 2, 0, 1, serving 1, 3, 0, 1 stops at index 1 and logs "3 2".
    for (int i = 0; i < 4; ++i) {
        const int served = bun->ServingFoodNumberList[static_cast<std::size_t>(i)];
        const int ordered = order->RandomNumberList[static_cast<std::size_t>(i)];
        if (served != ordered) {
            log::info(std::to_string(i));
            log::info(std::to_string(served) + " " + std::to_string(ordered));
            return false;
        }
    }
    return true;
}

}  // namespace kinesis::burger
