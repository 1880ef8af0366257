/*
 * Scrolls the texture by frame time while isTransforming is set: at Speed 0.5 one width takes two
 * seconds. Stopping keeps the offset reached.
 */
#include "Transformer.h"

#include "engine/core/Log.h"

namespace kinesis::burger {

void Transformer::onCreate() {
    spriteRenderer = getComponent<engine::SpriteRenderer>();
    if (!spriteRenderer)
        engine::log::warning("Transformer on '" + gameObject().name() + "' has no sprite renderer");
}

void Transformer::Transform() {
    if (!isTransforming) return;
    if (engine::SpriteRenderer* r = spriteRenderer.get())
        r->material.mainTextureOffset.x += Speed * time().deltaTime;
}

}  // namespace kinesis::burger
