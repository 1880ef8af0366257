/*
 * Works out how many view pixels one canvas unit takes, and fits a screen canvas to the view.
 * fitScreen stores the scale, centres the object, and gives its rectangle the view size divided by
 * that scale, so elements beneath are laid out in canvas units. Enabling and disabling enter the
 * canvas in the interface's list and take it out.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectLayout.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

float Canvas::scaleFor(Vec2 screen, Vec2 reference, float match) {
    if (screen.x <= 0.0f || screen.y <= 0.0f || reference.x <= 0.0f || reference.y <= 0.0f) return 1.0f;
    // Blend in log space, so that a match of 0.5 treats shrinking and growing alike.
    const float m = clamp01(match);
    const float w = std::log2(screen.x / reference.x);
    const float h = std::log2(screen.y / reference.y);
    // Reference 1000 by 1000 on a 2000 by 500 screen gives w = 1 and h = -1; a match of 0.5 yields
    // scale 1, where averaging the ratios 2 and 0.5 would yield 1.25.
    return std::exp2(lerpUnclamped(w, h, m));
}

float Canvas::scaleFor(Vec2 screen) const {
    if (fit == Fit::Expand && screen.x > 0.0f && screen.y > 0.0f && referenceResolution.x > 0.0f &&
        referenceResolution.y > 0.0f) {
        // The smaller ratio keeps the whole reference area visible; the other axis gains spare
        // units.
        return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
    }
    return scaleFor(screen, referenceResolution, matchWidthOrHeight);
}

Vec2 Canvas::sizeFor(Vec2 screen) const {
    const float s = scaleFor(screen);
    return s > 0.0f ? screen / s : screen;
}

void Canvas::fitScreen(Vec2 screen) {
    if (mode != Mode::Screen) return;
    scaleFactor_ = scaleFor(screen);
    GameObject& o = gameObject();
    o.setPosition({screen.x * 0.5f, screen.y * 0.5f, 0.0f});
    o.setRotation(Quat::identity());
    const Vec3 parentScale = o.parent() ? o.parent()->lossyScale() : Vec3{1, 1, 1};
    auto safe = [](float v) { return std::fabs(v) > 1e-6f ? v : 1.0f; };
    // Dividing by the parent's scale makes the world scale come out as scaleFactor_; a parent
    // scale near zero counts as 1 to avoid the division.
    o.setLocalScale({scaleFactor_ / safe(parentScale.x), scaleFactor_ / safe(parentScale.y), 1.0f});
    if (auto layout = getComponent<RectLayout>()) {
        // A root canvas has no parent rectangle: its anchored position is its local position.
        const float s = scaleFactor_ > 0.0f ? scaleFactor_ : 1.0f;
        // Reads back the local position that setPosition produced, so this has to follow it.
        layout->set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, o.localPosition().xy(),
                    {screen.x / s, screen.y / s});
    }
}

void Canvas::onEnable() {
    UiSystem::of(world()).addCanvas(ref<Canvas>());
}

void Canvas::onDisable() {
    if (auto* ui = world().system<UiSystem>()) ui->removeCanvas(ref<Canvas>());
}

}  // namespace engine::ui
