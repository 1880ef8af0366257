#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/scene/World.h"
#include "engine/ui/Label.h"

namespace engine::ui {

class ScrollView;

// Where an element sits in its parent's rectangle; see RectLayout.
struct Placement {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position;
    // The layout's sizeDelta: the size itself when both anchors are one point.
    Vec2 size{100.0f, 100.0f};
};

// Stretched over the parent's rectangle, these distances inside its edges.
Placement insetPlacement(float left, float top, float right, float bottom);
// Along the parent's top (or bottom) edge, these distances inside it, this
// tall. Pivots are at the centre, as they are for insetPlacement.
Placement topPlacement(float left, float top, float right, float height);
Placement bottomPlacement(float left, float bottom, float right, float height);
// Fixed size at a corner of the parent ({1, 0} the lower right), its edges
// these distances inside the parent's; the pivot at the centre.
Placement cornerPlacement(Vec2 corner, Vec2 inset, Vec2 size);
// Puts an element where the placement says.
void place(ObjectRef element, const Placement& placement);

// A new interface element under parent: an object with a rectangle layout.
ObjectRef createElement(World& world, std::string name, ObjectRef parent, const Placement& placement);
// The same, anchored at one point of the parent's rectangle.
ObjectRef createElement(World& world, std::string name, ObjectRef parent, Vec2 anchor, Vec2 position,
                        Vec2 size, Vec2 pivot = {0.5f, 0.5f});

// Makes an element a scroll view (with its mask) over a new content child
// that spans its width at its top, contentHeight tall.
Ref<ScrollView> addScrollView(World& world, ObjectRef viewport, std::string contentName, float contentHeight);

// A label on an element.
Ref<Label> addLabel(ObjectRef element, std::string text, float fontSize, Color color,
                    TextAlign alignment = TextAlign::MiddleCenter);

}  // namespace engine::ui
