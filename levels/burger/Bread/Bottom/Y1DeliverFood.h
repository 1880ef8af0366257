#pragma once

#include "engine/physics/Collider2D.h"
#include "engine/scene/World.h"

namespace kinesis::burger {

class Y1GenerateBottum;
class Y1Clock;
class Transformer;
class SetAnim;
class CustomerController;
class CompareWithFoodOrder;
class Y1NumberControl;

// On every bun: the serve. A top bun drops on it; once it lands the stack
// freezes, rides out on the conveyor and is judged against the order.
class Y1DeliverFood : public engine::Component {
public:
    engine::Ref<Y1GenerateBottum> generateBottum;  // set by the spawner on each new bun
    engine::Ref<Y1Clock> Clock;
    engine::Ref<Transformer> transformer;
    engine::Ref<SetAnim> setAnim;
    engine::Ref<CustomerController> customerController;
    engine::Ref<CompareWithFoodOrder> compareWithFoodOrder;  // fetched from the same object
    float moveDuration = 1.5f;
    engine::ObjectRef HamburgerTopCover;  // template of the top bun
    engine::Ref<Y1NumberControl> NumberControl;
    float addTime = 10.0f;
    float reduceTime = 5.0f;

    void onCreate() override;
    void onTriggerBegin(engine::Collider2D& other) override;

    void Deliver();
    // Whether a serve has been started on this bun.
    bool delivering() const { return delivering_; }

    // The judgement: the counts on this bun against the order, kind by kind.
    bool CheckFood();

private:
    engine::Routine DeliverCoroutine(engine::ObjectRef collision);
    void SetChildrenStatic();
    void FinishDeliver();

    bool delivering_ = false;
};

}  // namespace kinesis::burger
