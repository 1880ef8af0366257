#pragma once

#include "engine/core/Math.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Slider.h"

namespace engine::ui {

// Tweens of interface values, on game time, bound to the component that
// holds the value (they end quietly with it). Chain setEase and onComplete
// on the result as with any tween. An empty reference gives an empty tween
// and a warning.

// The group's opacity.
tween::Tween fade(const Ref<CanvasGroup>& group, float alpha, float duration);
// The alpha of an image's or label's colour.
tween::Tween fade(const Ref<Graphic>& graphic, float alpha, float duration);
// A graphic's whole colour.
tween::Tween color(const Ref<Graphic>& graphic, Color to, float duration);
// The anchored position of a rectangle.
tween::Tween moveAnchored(const Ref<RectLayout>& layout, Vec2 to, float duration);
// A slider's value (kept within its range as it goes).
tween::Tween value(const Ref<Slider>& slider, float to, float duration);

}  // namespace engine::ui
