#include "BurgerLayout.h"

#include <algorithm>

#include "engine/ui/UiSystem.h"

namespace kinesis::burger {

using namespace engine;

void BurgerLayout::onLateUpdate() {
    const Vec2 view = ui::UiSystem::of(world()).screenSize();
    if (view == laidOutFor_) return;
    layOut(view);
}

void BurgerLayout::layOut(Vec2 view) {
    auto* cam = camera.get();
    auto* c = canvas.get();
    if (!cam || !c || view.x <= 0.0f || view.y <= 0.0f) return;
    laidOutFor_ = view;
    const float scale = ui::Canvas::scaleFor(view, c->referenceResolution, c->matchWidthOrHeight);
    const Vec2 size = view / scale;  // the canvas in its own units
    // The resting view (lens restLens at the origin) in canvas units from the canvas's middle.
    const float aspect = view.x / view.y;
    const float restHalfHeight =
        aspect < cam->minimumAspect ? restLens * cam->minimumAspect / aspect : restLens;
    const float unitsPerWorld = view.y / (2.0f * restHalfHeight * scale);
    auto toCanvas = [&](Vec2 w) { return w * unitsPerWorld; };

    auto place = [&](ui::RectLayout* e, Vec2 at) {
        if (!e) return;
        // Kept whole inside the canvas.
        const Vec2 half = e->size() * 0.5f;
        const Vec2 room = size * 0.5f - half - Vec2{8, 8};
        at.x = std::clamp(at.x, -std::max(room.x, 0.0f), std::max(room.x, 0.0f));
        at.y = std::clamp(at.y, -std::max(room.y, 0.0f), std::max(room.y, 0.0f));
        e->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        e->setAnchoredPosition(at);
    };
    place(nextLabel.get(), toCanvas(nextAt));
    place(chargeBar.get(), toCanvas(chargeBarAt));

    if (auto* n = notice.get()) {
        // The board in canvas units from the upper left corner, y down.
        const Vec2 lowLeft = toCanvas(board.min()), highRight = toCanvas(board.max());
        const float boardLeft = size.x * 0.5f + lowLeft.x;
        const float boardTop = size.y * 0.5f - highRight.y;
        const float boardBottom = size.y * 0.5f - lowLeft.y;
        const float top = -kNoticeAt.y;
        const bool meets =
            kNoticeAt.x + kNotice.x > boardLeft - 16 && top + kNotice.y > boardTop && top < boardBottom;
        n->setSize(meets ? kNarrowNotice : kNotice);
    }
}

}  // namespace kinesis::burger
