/*
 * Combines colour, state tint and group opacity into the drawn colour; group alpha stays within
 * 0..1.
 */
#include "engine/ui/Graphic.h"

#include "engine/ui/CanvasGroup.h"

namespace engine::ui {

Color Graphic::drawColor(float groupAlpha) const {
    Color c = color * stateTint_;
    c.a *= groupAlpha;
    return c;
}

void CanvasGroup::setAlpha(float alpha) {
    alpha_ = clamp01(alpha);
}

}  // namespace engine::ui
