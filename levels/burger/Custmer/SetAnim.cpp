/*
 * Copies both verdict flags to the animator on every update, so a flag cleared by either reset
 * method reaches it with the next SetBool.
 */
#include "SetAnim.h"

#include "engine/core/Log.h"

namespace kinesis::burger {

void SetAnim::onCreate() {
    anim = getComponent<engine::anim::Animator>();
    if (!anim) engine::log::warning("SetAnim on '" + gameObject().name() + "' has no animator");
}

void SetAnim::SetBool() {
    engine::anim::Animator* a = anim.get();
    if (a == nullptr) return;
    a->setBool("GenerateRight", GenerateRight);
    a->setBool("GenerateFalse", GenerateFalse);
}

}  // namespace kinesis::burger
