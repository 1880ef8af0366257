#include "RocksLayout.h"

#include <algorithm>

#include "engine/ui/UiSystem.h"

namespace kinesis::rocks {

using namespace engine;

namespace {

float fitScale(Vec2 view, Vec2 reference) {
    return std::min(view.x / reference.x, view.y / reference.y);
}

}  // namespace

void RocksLayout::onLateUpdate() {
    const Vec2 view = ui::UiSystem::of(world()).screenSize();
    if (view == laidOutFor_) return;
    layOut(view);
}

void RocksLayout::layOut(Vec2 view) {
    if (view.x <= 0.0f || view.y <= 0.0f || field.width <= 0.0f || field.height <= 0.0f) return;
    laidOutFor_ = view;
    // The arrangement that leaves the field the more room.
    auto fieldScale = [&](Vec2 room) { return std::min(room.x / field.width, room.y / field.height); };
    const float sWide = fitScale(view, kWideReference);
    const float sTall = fitScale(view, kTallReference);
    wide_ = fieldScale({view.x - 2 * kColumn * sWide, view.y}) >=
            fieldScale({view.x, view.y - (kTopBand + kLowBand) * sTall});
    const Vec2 reference = wide_ ? kWideReference : kTallReference;
    const float s = wide_ ? sWide : sTall;
    if (auto* c = canvas.get()) {
        // Fit the whole reference: by the width when the view is narrower than it, else by the height.
        c->referenceResolution = reference;
        c->matchWidthOrHeight = view.x / view.y < reference.x / reference.y ? 0.0f : 1.0f;
    }

    // The part of the view (pixels, origin lower left) left to the field, and the field's place in it.
    const Rect part = wide_ ? Rect{kColumn * s, 0, view.x - 2 * kColumn * s, view.y}
                            : Rect{0, kLowBand * s, view.x, view.y - (kTopBand + kLowBand) * s};
    const float ppu = fieldScale(part.size());
    const Vec2 shown = field.size() * ppu;
    const Rect onScreen{part.center().x - shown.x * 0.5f, part.center().y - shown.y * 0.5f, shown.x, shown.y};
    if (auto* cam = camera.get()) cam->fit(field, view, part);

    // Covers reach a pixel into the field, so that no rounding leaves a seam of the world beyond.
    const float left = (onScreen.x + 1) / s;
    const float right = (view.x - onScreen.max().x + 1) / s;
    const float top = (view.y - onScreen.max().y + 1) / s;
    const float bottom = (onScreen.y + 1) / s;
    const struct {
        Vec2 min, max, pivot, size;
    } sides[4] = {{{0, 0}, {0, 1}, {0, 0.5f}, {left, 0}},
                  {{1, 0}, {1, 1}, {1, 0.5f}, {right, 0}},
                  {{0, 1}, {1, 1}, {0.5f, 1}, {0, top}},
                  {{0, 0}, {1, 0}, {0.5f, 0}, {0, bottom}}};
    for (std::size_t i = 0; i < covers.size() && i < 4; ++i) {
        if (auto* c = covers[i].get())
            c->set(sides[i].min, sides[i].max, sides[i].pivot, {0, 0}, sides[i].size);
    }

    // The controls keep to the middle of the room the covers leave them, however wide or tall it is.
    const Vec2 spare = wide_ ? Vec2{(std::min(left, right) - kColumn) * 0.5f, 0}
                             : Vec2{0, (std::min(top, bottom) - std::max(kTopBand, kLowBand)) * 0.5f};
    for (const Slot& slot : slots) {
        auto* e = slot.element.get();
        if (!e) continue;
        const Place& p = wide_ ? slot.wide : slot.tall;
        // Towards the field from the edge the element is anchored to.
        const Vec2 inward{p.anchor.x == 0 ? 1.0f : (p.anchor.x == 1 ? -1.0f : 0.0f),
                          p.anchor.y == 0 ? 1.0f : (p.anchor.y == 1 ? -1.0f : 0.0f)};
        const Vec2 shift{wide_ ? inward.x * std::max(spare.x, 0.0f) : 0.0f,
                         wide_ ? 0.0f : inward.y * std::max(spare.y, 0.0f)};
        e->setAnchors(p.anchor, p.anchor);
        e->setPivot({0.5f, 0.5f});
        e->setAnchoredPosition(p.position + shift);
    }
}

}  // namespace kinesis::rocks
