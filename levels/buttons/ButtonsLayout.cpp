/*
 * Chooses between a side-by-side and a stacked arrangement by comparing the scale at which each
 * reference size fits the view. onLateUpdate compares the screen size with the last one laid out
 * and calls layOut only on a change. layOut then sets the canvas scaling and moves the linked
 * rects, skipping unset ones.
 */
#include "ButtonsLayout.h"

#include <algorithm>

#include "engine/ui/UiSystem.h"

namespace kinesis::buttons {

using namespace engine;

namespace {

float fitScale(Vec2 view, Vec2 reference) {
    return std::min(view.x / reference.x, view.y / reference.y);
}

}  // namespace

void ButtonsLayout::onLateUpdate() {
    const Vec2 view = ui::UiSystem::of(world()).screenSize();
    if (view == laidOutFor_) return;
    layOut(view);
}

void ButtonsLayout::layOut(Vec2 view) {
    if (view.x <= 0.0f || view.y <= 0.0f) return;
    laidOutFor_ = view;
    // A 1000 by 1000 view fits both at 0.78125, and the tie goes to side by side; 720 by 1280
    // gives 0.5625 against 1, so the panels stack.
    sideBySide_ = fitScale(view, kWide) >= fitScale(view, kTall);
    const Vec2 reference = sideBySide_ ? kWide : kTall;
    if (auto* c = canvas.get()) {
        // Fit the whole reference: scale by the width when the view is narrower than it, else by the height.
        c->referenceResolution = reference;
        c->matchWidthOrHeight = view.x / view.y < reference.x / reference.y ? 0.0f : 1.0f;
    }
    if (sideBySide_) {
        if (auto* m = model.get()) m->setAnchoredPosition({-260, -10});
        if (auto* p = player.get()) p->setAnchoredPosition({260, -10});
        if (auto* b = progress.get()) b->setSize({620, 22});
        if (auto* l = progressLabel.get()) l->setAnchoredPosition({-370, 0});
    } else {
        if (auto* m = model.get()) m->setAnchoredPosition({0, 270});
        if (auto* p = player.get()) p->setAnchoredPosition({0, -232});
        // The 620-unit bar would not fit the 560-unit tall reference.
        if (auto* b = progress.get()) b->setSize({440, 22});
        if (auto* l = progressLabel.get()) l->setAnchoredPosition({0, 30});
    }
}

}  // namespace kinesis::buttons
