#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/scene/World.h"
#include "engine/ui/Label.h"

namespace engine::ui {

// Where an element sits in its parent's rectangle; see RectLayout.
struct Placement {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position;
    Vec2 size{100.0f, 100.0f};
};

// A new interface element under parent: an object with a rectangle layout.
ObjectRef createElement(World& world, std::string name, ObjectRef parent, const Placement& placement);
// The same, anchored at one point of the parent's rectangle.
ObjectRef createElement(World& world, std::string name, ObjectRef parent, Vec2 anchor, Vec2 position,
                        Vec2 size, Vec2 pivot = {0.5f, 0.5f});

// A label on an element.
Ref<Label> addLabel(ObjectRef element, std::string text, float fontSize, Color color,
                    TextAlign alignment = TextAlign::MiddleCenter);

}  // namespace engine::ui
