#include "MirrorsLayout.h"

#include <algorithm>

#include "engine/ui/UiSystem.h"

namespace kinesis::mirrors {

using namespace engine;

namespace {

constexpr float kUnits = 100.0f;  // canvas units per world unit on the texts' canvas
constexpr float kMargin = 0.35f;  // world units kept free around the content
constexpr float kGap = 0.5f;      // between the board and the texts
// The texts' block: a column beside the board, or a band above it.
constexpr Vec2 kColumn{5.4f, 4.6f};
constexpr float kBandHeight = 2.7f;

Rect around(const Rect& a, const Rect& b) {
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const float x1 = std::max(a.max().x, b.max().x), y1 = std::max(a.max().y, b.max().y);
    return {x0 - kMargin, y0 - kMargin, x1 - x0 + 2 * kMargin, y1 - y0 + 2 * kMargin};
}

float pixelsPerUnit(const Rect& r, Vec2 view) {
    return std::min(view.x / r.width, view.y / r.height);
}

}  // namespace

void MirrorsLayout::onLateUpdate() {
    const Vec2 view = ui::UiSystem::of(world()).screenSize();
    if (view == laidOutFor_) return;
    layOut(view);
}

void MirrorsLayout::layOut(Vec2 view) {
    if (view.x <= 0.0f || view.y <= 0.0f) return;
    laidOutFor_ = view;
    const Rect column{board.max().x + kGap, board.center().y - kColumn.y * 0.5f, kColumn.x, kColumn.y};
    const Rect band{board.x, board.max().y + kGap, board.width, kBandHeight};
    beside_ = pixelsPerUnit(around(board, column), view) >= pixelsPerUnit(around(board, band), view);
    const Rect block = beside_ ? column : band;
    if (auto* t = texts.get()) {
        t->setSizeDelta(block.size() * kUnits);
        t->setAnchoredPosition(block.center());
    }
    if (auto* c = camera.get()) c->fit(around(board, block), view);
}

}  // namespace kinesis::mirrors
