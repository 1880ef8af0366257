#pragma once

#include "engine/core/Math.h"
#include "engine/scene/World.h"
#include "engine/ui/Draw.h"

namespace engine::ui {

class RectLayout;

// An element that draws into its object's rectangle. Its object needs a
// RectLayout under a canvas. A pointer raycast target takes the pointer
// inside its rectangle, before what lies beneath it.
class Graphic : public Component {
public:
    Color color = Color::white();
    bool raycastTarget = true;

    // The tint a button or field puts on its target graphic (pressed,
    // disabled...); it multiplies color.
    Color stateTint() const { return stateTint_; }
    void setStateTint(Color tint) { stateTint_ = tint; }
    // What is drawn: color, tint and the opacity of the groups above.
    Color drawColor(float groupAlpha) const;

    // Draws within the rectangle; called by the interface in hierarchy order.
    virtual void draw(DrawContext& context, const Rect& rect) = 0;

private:
    Color stateTint_ = Color::white();
};

}  // namespace engine::ui
