/*
 * Gives the target's renderer the sprite paired with the animator's current pose. The first match
 * wins, and a pose without an entry leaves the last picture showing.
 */
#include "PoseSprite.h"

#include "engine/anim/Animator.h"
#include "engine/render/SpriteRenderer.h"

namespace kinesis::burger {

void PoseSprite::onLateUpdate() {
    auto animator = getComponent<engine::anim::Animator>();
    engine::GameObject* t = target.get();
    if (!animator || t == nullptr) return;
    auto renderer = t->getComponent<engine::SpriteRenderer>();
    if (!renderer) return;
    for (const auto& [pose, sprite] : poses) {
        if (pose == animator->currentPose()) {
            renderer->sprite = sprite;
            return;
        }
    }
}

}  // namespace kinesis::burger
