#pragma once

#include "engine/core/Math.h"
#include "engine/scene/World.h"

namespace engine {

// An orthographic camera looking down -z at the xy plane. Its lens size is
// half the view height in world units; the width follows the view's aspect.
class Camera : public Component {
public:
    float orthographicSize = 5.0f;
    // The narrowest view (width over height) the lens size is meant for: a
    // narrower view, such as a phone held upright, shows more height so that
    // the width this aspect would show still fits. 0: the lens size is the
    // half height whatever the view.
    float minimumAspect = 0.0f;
    Color background = Color::rgb8(30, 30, 40);

    // The first enabled camera of the world in hierarchy order, or empty.
    // Kept between calls; picked again only after cameras are enabled,
    // disabled or destroyed or the hierarchy changed.
    static Ref<Camera> main(World& world);

    void onEnable() override;
    void onDisable() override;

    // Conversions between world positions and screen pixels (origin top-left)
    // for a view of the given size in pixels.
    Vec3 screenToWorld(Vec2 screen, Vec2 viewSize) const;
    Vec2 worldToScreen(Vec3 world, Vec2 viewSize) const;
    // World units per screen pixel for that view.
    float unitsPerPixel(Vec2 viewSize) const;
    // Half the height, in world units, that a view of this size shows.
    float halfHeight(Vec2 viewSize) const;

    // Sets the lens size and moves the camera in x and y so that the world
    // rectangle shows as large as it fits, centred, in a part of the view
    // (view pixels, origin at the lower left); the rest of the view shows
    // what lies around it. Without a part: the whole view.
    void fit(const Rect& worldRect, Vec2 viewSize, const Rect& viewPart);
    void fit(const Rect& worldRect, Vec2 viewSize);
};

}  // namespace engine
