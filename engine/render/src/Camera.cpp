#include "engine/render/Camera.h"

namespace engine {

Ref<Camera> Camera::main(World& world) {
    for (const Ref<Camera>& c : world.findComponents<Camera>()) {
        if (c->isActiveAndEnabled()) return c;
    }
    return {};
}

float Camera::unitsPerPixel(Vec2 viewSize) const {
    return viewSize.y > 0.0f ? (2.0f * orthographicSize) / viewSize.y : 0.0f;
}

Vec3 Camera::screenToWorld(Vec2 screen, Vec2 viewSize) const {
    const float k = unitsPerPixel(viewSize);
    const Vec3 centre = gameObject().position();
    return {centre.x + (screen.x - viewSize.x * 0.5f) * k, centre.y - (screen.y - viewSize.y * 0.5f) * k,
            0.0f};
}

Vec2 Camera::worldToScreen(Vec3 world, Vec2 viewSize) const {
    const float k = unitsPerPixel(viewSize);
    if (k <= 0.0f) return {};
    const Vec3 centre = gameObject().position();
    return {viewSize.x * 0.5f + (world.x - centre.x) / k, viewSize.y * 0.5f - (world.y - centre.y) / k};
}

}  // namespace engine
