/*
 * Picks the world's main camera and converts between screen pixels and world units. Enabled
 * cameras register in a per-world list, and the camera picked from it is cached until the world's
 * structure version changes. The conversions rest on halfHeight: unitsPerPixel spreads it over the
 * view height, and screenToWorld and worldToScreen apply that factor around the camera position.
 * fit works the other way, solving for the size and position that frame a rectangle.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

namespace {

// The enabled cameras of one world and the main one as last picked.
class Cameras final : public EngineSystem {
public:
    static Cameras& of(World& world) {
        if (auto* c = world.system<Cameras>()) return *c;
        return *world.addSystem(std::make_unique<Cameras>());
    }

    std::vector<Ref<Camera>> enabled;

    Ref<Camera> main(World& world) {
        // picked_ is needed beside the version, since pickedAt_ starts at 0 and could match a
        // world still at version 0.
        if (picked_ && pickedAt_ == world.structureVersion()) return main_;
        // Cleared first, so a world with no active camera yields an empty reference rather than
        // the previous one.
        main_ = {};
        if (enabled.size() == 1 && enabled.front() && !enabled.front()->destroyed()) {
            main_ = enabled.front();
        } else if (!enabled.empty()) {
            // Which comes first depends on the hierarchy: search it.
            for (const Ref<Camera>& c : world.findComponents<Camera>()) {
                if (c->isActiveAndEnabled()) {
                    main_ = c;
                    break;
                }
            }
        }
        picked_ = true;
        pickedAt_ = world.structureVersion();
        return main_;
    }

private:
    Ref<Camera> main_;
    std::uint64_t pickedAt_ = 0;
    bool picked_ = false;
};

}  // namespace

Ref<Camera> Camera::main(World& world) {
    auto* cameras = world.system<Cameras>();
    return cameras != nullptr ? cameras->main(world) : Ref<Camera>{};
}

// Enabling and disabling change the world's structure version, which makes
// the main camera be picked again.
void Camera::onEnable() {
    Cameras::of(world()).enabled.push_back(ref<Camera>());
}

void Camera::onDisable() {
    if (auto* cameras = world().system<Cameras>()) {
        auto& list = cameras->enabled;
        const Ref<Camera> self = ref<Camera>();
        list.erase(std::remove(list.begin(), list.end(), self), list.end());
    }
}

float Camera::halfHeight(Vec2 viewSize) const {
    if (minimumAspect <= 0.0f || viewSize.x <= 0.0f || viewSize.y <= 0.0f) return orthographicSize;
    const float aspect = viewSize.x / viewSize.y;
    // Below the minimum aspect the view grows taller to keep its width. With size 5, minimum 1 and
    // a 500x1000 view, the aspect is 0.5 and the half height becomes 10, so the half width stays
    // 5.
    return aspect < minimumAspect ? orthographicSize * (minimumAspect / aspect) : orthographicSize;
}

float Camera::unitsPerPixel(Vec2 viewSize) const {
    return viewSize.y > 0.0f ? (2.0f * halfHeight(viewSize)) / viewSize.y : 0.0f;
}

void Camera::fit(const Rect& worldRect, Vec2 viewSize, const Rect& viewPart) {
    if (worldRect.width <= 0.0f || worldRect.height <= 0.0f || viewPart.width <= 0.0f ||
        viewPart.height <= 0.0f || viewSize.x <= 0.0f || viewSize.y <= 0.0f)
        return;
    // The smaller ratio makes the whole rectangle fit: 10x10 units in a 500x1000 part give min(50,
    // 100) = 50 pixels per unit.
    const float pixelsPerUnit =
        std::min(viewPart.width / worldRect.width, viewPart.height / worldRect.height);
    float half = viewSize.y / (2.0f * pixelsPerUnit);
    // Undo the widening that halfHeight will apply.
    if (const float aspect = viewSize.x / viewSize.y; minimumAspect > 0.0f && aspect < minimumAspect)
        half *= aspect / minimumAspect;
    orthographicSize = half;
    const Vec2 offset = (viewPart.center() - viewSize * 0.5f) / pixelsPerUnit;
    const Vec2 centre = worldRect.center() - offset;
    GameObject& o = gameObject();
    o.setPosition({centre.x, centre.y, o.position().z});
}

void Camera::fit(const Rect& worldRect, Vec2 viewSize) {
    fit(worldRect, viewSize, Rect{0.0f, 0.0f, viewSize.x, viewSize.y});
}

Vec3 Camera::screenToWorld(Vec2 screen, Vec2 viewSize) const {
    const float k = unitsPerPixel(viewSize);
    const Vec3 centre = gameObject().position();
    return {centre.x + (screen.x - viewSize.x * 0.5f) * k, centre.y - (screen.y - viewSize.y * 0.5f) * k,
            0.0f};
}

Vec2 Camera::worldToScreen(Vec3 world, Vec2 viewSize) const {
    const float k = unitsPerPixel(viewSize);
    // With no view height there is no scale to divide by.
    if (k <= 0.0f) return {};
    const Vec3 centre = gameObject().position();
    return {viewSize.x * 0.5f + (world.x - centre.x) / k, viewSize.y * 0.5f - (world.y - centre.y) / k};
}

}  // namespace engine
