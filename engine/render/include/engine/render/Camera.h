#pragma once

#include "engine/core/Math.h"
#include "engine/scene/World.h"

namespace engine {

// An orthographic camera looking down -z at the xy plane. Its lens size is
// half the view height in world units; the width follows the view's aspect.
class Camera : public Component {
public:
    float orthographicSize = 5.0f;
    Color background = Color::rgb8(30, 30, 40);

    // The first enabled camera of the world, or empty.
    static Ref<Camera> main(World& world);

    // Conversions between world positions and screen pixels (origin top-left)
    // for a view of the given size in pixels.
    Vec3 screenToWorld(Vec2 screen, Vec2 viewSize) const;
    Vec2 worldToScreen(Vec3 world, Vec2 viewSize) const;
    // World units per screen pixel for that view.
    float unitsPerPixel(Vec2 viewSize) const;
};

}  // namespace engine
