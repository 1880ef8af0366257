/*
 * Watches the canvas size every frame and runs arrange only when it differs from the size last
 * arranged for.
 */
#include "engine/ui/AdaptiveLayout.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

void AdaptiveLayout::onUpdate() {
    auto canvas = getComponent<Canvas>();
    if (!canvas || !arrange) return;
    const Vec2 size = canvas->sizeFor(UiSystem::of(world()).screenSize());
    if (size == size_) return;
    size_ = size;
    arrange(size);
}

}  // namespace engine::ui
