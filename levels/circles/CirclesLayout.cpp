/*
 * Fits the circles level to the width the camera shows. onLateUpdate calls layOut when the screen
 * size differs from the one last handled; layOut respaces the birth places, widens the backdrop
 * and then places the hint beside or below the score. Without a camera or a usable view size
 * nothing is recorded, so the next frame tries again.
 */
#include "CirclesLayout.h"

#include <algorithm>

#include "engine/ui/UiSystem.h"

namespace kinesis::circles {

using namespace engine;

void CirclesLayout::onLateUpdate() {
    const Vec2 view = ui::UiSystem::of(world()).screenSize();
    if (view == laidOutFor_) return;
    layOut(view);
}

void CirclesLayout::layOut(Vec2 view) {
    auto* cam = camera.get();
    if (!cam || view.x <= 0.0f || view.y <= 0.0f) return;
    laidOutFor_ = view;
    const float halfWidth = cam->halfHeight(view) * view.x / view.y;
    // A half width of 8 less the 0.7 margin gives 7.3; the clamp at 0 gathers the places in the
    // middle of a very narrow view.
    const float spread = std::min(maxSpread, std::max(0.0f, halfWidth - sideMargin));
    const float centre = cam->gameObject().position().x;
    const std::size_t n = bornPlaces.size();
    for (std::size_t i = 0; i < n; ++i) {
        GameObject* place = bornPlaces[i].get();
        if (!place) continue;
        // A single place goes to the middle; of seven, the fourth gets 0.5 and the ends 0 and 1.
        const float t = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.5f;
        const Vec3 p = place->position();
        place->setPosition({centre - spread + 2.0f * spread * t, p.y, p.z});
    }
    if (GameObject* b = backdrop.get(); b && backdropWidth > 0.0f) {
        // Stretches but never shrinks: a half width of 12 with an 18-unit picture gives a scale of
        // 1.33.
        const float k = std::max(1.0f, 2.0f * halfWidth / backdropWidth);
        const Vec3 s = b->localScale();
        b->setLocalScale({k, s.y, s.z});
    }

    // Score top left and hint top right, or the hint under the score where they would meet.
    auto* s = score.get();
    auto* h = hint.get();
    if (!s || !h) return;
    auto sl = s->getComponent<ui::RectLayout>();
    auto hl = h->getComponent<ui::RectLayout>();
    auto* c = canvas.get();
    if (!sl || !hl || !c) return;
    const float canvasWidth =
        view.x / ui::Canvas::scaleFor(view, c->referenceResolution, c->matchWidthOrHeight);
    constexpr float kEdge = 32.0f;
    // Two 300-unit labels and three edges of 32 need 696 canvas units.
    const bool oneLine = kEdge + sl->size().x + kEdge + hl->size().x + kEdge <= canvasWidth;
    if (oneLine) {
        hl->set({1, 1}, {1, 1}, {1, 1}, {-kEdge, -28}, hl->sizeDelta());
        h->alignment = ui::TextAlign::MiddleRight;
    } else {
        hl->set({0, 1}, {0, 1}, {0, 1}, {kEdge, -28 - sl->size().y - 8}, hl->sizeDelta());
        h->alignment = ui::TextAlign::MiddleLeft;
    }
}

}  // namespace kinesis::circles
