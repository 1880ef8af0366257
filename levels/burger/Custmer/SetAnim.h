#pragma once

#include "engine/anim/Animator.h"
#include "engine/scene/World.h"

namespace kinesis::burger {

// Passes the verdict on a served burger to the customer's animator; the
// reaction animations clear it again.
class SetAnim : public engine::Component {
public:
    engine::Ref<engine::anim::Animator> anim;  // fetched from the same object
    bool GenerateRight = false;
    bool GenerateFalse = false;

    void onCreate() override;
    void onUpdate() override { SetBool(); }
    void SetBool();
    void SetBoolGenerateRight_False() { GenerateRight = false; }
    void SetBoolGenerateFalse_False() { GenerateFalse = false; }
};

}  // namespace kinesis::burger
