/*
 * Scrolls a content layout up and down by wheel, mouse drag or touch drag. onUpdate reads the raw
 * input and feeds it to scrollTo, which clamps the offset and writes it as the content's anchored
 * y. An offset of 0 shows the top, and larger values move the content up. One drag is tracked at a
 * time in drag_, and it scrolls only once the pointer has passed dragThreshold.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Pointer.h"
#include "engine/input/RawInput.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

// Measures from the content's top to the lowest of its own bottom edge and those of its active
// direct children, so children that stick out can be reached. With the top at 0, the bottom at
// -100 and a child at -150 whose rectangle starts at -20, the height is 170.
float ScrollView::contentHeight() const {
    const RectLayout* c = content.get();
    if (c == nullptr) return 0.0f;
    const Rect r = c->rect();
    const float top = r.y + r.height;
    float bottom = r.y;
    const GameObject& o = c->gameObject();
    for (int i = 0; i < o.childCount(); ++i) {
        const GameObject* child = o.child(i).get();
        if (child == nullptr || !child->activeInHierarchy() || child->destroyPending()) continue;
        if (auto layout = child->getComponent<RectLayout>()) {
            bottom = std::min(bottom, child->localPosition().y + layout->rect().y);
        }
    }
    return top - bottom;
}

// How far the content overhangs the view, or 0 when it fits.
float ScrollView::maxOffset() const {
    auto own = getComponent<RectLayout>();
    if (!own || !content) return 0.0f;
    return std::max(0.0f, contentHeight() - own->rect().height);
}

void ScrollView::scrollTo(float offset) {
    // NaN would pass through clamp unchanged, so a value that is not finite becomes 0 first.
    offset_ = std::clamp(std::isfinite(offset) ? offset : 0.0f, 0.0f, maxOffset());
    place();
}

void ScrollView::place() {
    RectLayout* c = content.get();
    if (c == nullptr) return;
    const Vec2 at = c->anchoredPosition();
    // Writes only on a difference, because the setter marks the layout dirty and this runs every
    // frame. The x is left alone.
    if (at.y != offset_) c->setAnchoredPosition({at.x, offset_});
}

// Takes a new first child, child count or height as new content and goes back to the top. A
// running drag is dropped, since its start offset belonged to the old content. The caller must
// have checked that content is set.
void ScrollView::noticeChange() {
    const GameObject& o = content->gameObject();
    const ObjectRef first = o.childCount() > 0 ? o.child(0) : ObjectRef{};
    const float height = content->rect().height;
    if (first != firstChild_ || o.childCount() != childCount_ || std::fabs(height - height_) > 0.5f) {
        firstChild_ = first;
        childCount_ = o.childCount();
        height_ = height;
        offset_ = 0.0f;
        drag_.reset();
    }
}

// The clip is tested in screen space and the rectangle in local space, so this also works for a
// scaled or turned view.
bool ScrollView::contains(Vec2 screen) const {
    const auto* ui = world().system<UiSystem>();
    auto own = getComponent<RectLayout>();
    if (ui == nullptr || !own) return false;
    if (const auto clip = ui->clipRectOf(gameObject()); clip && !clip->contains(screen)) return false;
    const auto local = ui->screenToLocal(gameObject(), screen);
    return local && own->rect().contains(*local);
}

// Measures one local unit along y on the screen. The fallback of 1 keeps follow() from dividing by
// zero.
float ScrollView::pixelsPerUnit() const {
    const auto* ui = world().system<UiSystem>();
    if (ui == nullptr) return 1.0f;
    const auto a = ui->localToScreen(gameObject(), {0, 0});
    const auto b = ui->localToScreen(gameObject(), {0, 1});
    if (!a || !b) return 1.0f;
    const float d = (*b - *a).magnitude();
    return d > 0.0f ? d : 1.0f;
}

// Expects drag_ to hold a drag. Screen y grows downwards: from 300 up to 280 at 2 pixels per unit
// adds 10, so a start offset of 40 becomes 50.
void ScrollView::follow(Vec2 screen) {
    Drag& d = *drag_;
    if (!d.dragging) {
        if (std::fabs(screen.y - d.startY) <= dragThreshold) return;
        // From here on the pointer scrolls: what it went down on is not pressed.
        d.dragging = true;
        // Measuring starts again where the threshold was passed, or the content would jump by that
        // distance.
        d.startY = screen.y;
        d.startOffset = offset_;
        if (auto* router = world().system<PointerRouter>()) router->cancelPress(d.pointer);
        return;
    }
    // Moving up shows what lies further down.
    scrollTo(d.startOffset + (d.startY - screen.y) / pixelsPerUnit());
}

void ScrollView::onUpdate() {
    if (!content) return;
    noticeChange();
    const RawInput* raw = world().system<RawInput>();
    if (raw != nullptr) {
        const bool mouseDown = raw->mouseButton(MouseButton::Left);
        if (raw->mousePresent() && raw->scrollDelta().y != 0.0f && contains(raw->mousePosition())) {
            // The wheel takes over from a drag, whose stored start offset would otherwise undo the
            // step on the next follow().
            drag_.reset();
            scrollTo(offset_ - raw->scrollDelta().y * wheelStep);
        }
        // Only a fresh press starts a drag; a button already held when the pointer enters the view
        // does not.
        if (mouseDown && !mouseWasDown_ && !drag_ && contains(raw->mousePosition())) {
            drag_ = Drag{PointerEvent::kMouse, raw->mousePosition().y, offset_, false};
        }
        if (drag_ && drag_->pointer == PointerEvent::kMouse) {
            if (mouseDown) {
                follow(raw->mousePosition());
            } else {
                drag_.reset();
            }
        }
        mouseWasDown_ = mouseDown;
        for (const TouchPoint& t : raw->touches()) {
            if (t.began && !drag_ && contains(t.startPosition)) {
                drag_ = Drag{t.finger, t.startPosition.y, offset_, false};
            }
            if (!drag_ || drag_->pointer != t.finger) continue;
            follow(t.position);
            // Comes after follow(), so a touch that ends in this frame still contributes its last
            // position.
            if (t.ended) drag_.reset();
        }
        // A finger can vanish from the list without its end being seen here; the drag must not
        // block later ones.
        if (drag_ && drag_->pointer != PointerEvent::kMouse) {
            const bool held = std::any_of(raw->touches().begin(), raw->touches().end(),
                                          [&](const TouchPoint& t) { return t.finger == drag_->pointer; });
            if (!held) drag_.reset();
        }
    }
    scrollTo(offset_);  // the content may have grown or shrunk
}

void ScrollView::onDisable() {
    drag_.reset();
    mouseWasDown_ = false;
}

}  // namespace engine::ui
