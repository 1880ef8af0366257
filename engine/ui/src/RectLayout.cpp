#include "engine/ui/RectLayout.h"

namespace engine::ui {

Rect RectLayout::parentRect() const {
    const ObjectRef p = gameObject().parent();
    if (GameObject* parent = p.get()) {
        if (auto layout = parent->getComponent<RectLayout>()) return layout->rect();
    }
    return {};
}

Vec2 RectLayout::anchorReference(const Rect& parent) const {
    const Vec2 lo{parent.x + anchorMin_.x * parent.width, parent.y + anchorMin_.y * parent.height};
    const Vec2 hi{parent.x + anchorMax_.x * parent.width, parent.y + anchorMax_.y * parent.height};
    return {lerpUnclamped(lo.x, hi.x, pivot_.x), lerpUnclamped(lo.y, hi.y, pivot_.y)};
}

void RectLayout::adoptExternalMove() const {
    // Until the layout first writes, the object's place is its own: keep it.
    const Vec2 local = gameObject().localPosition().xy();
    if (hasWritten_ && local == written_) return;
    anchoredPosition_ = local - anchorReference(parentRect());
    written_ = local;
    hasWritten_ = true;
}

void RectLayout::write() {
    GameObject& o = gameObject();
    const Vec2 local = anchorReference(parentRect()) + anchoredPosition_;
    const Vec3 old = o.localPosition();
    o.setLocalPosition({local.x, local.y, old.z});
    written_ = local;
    hasWritten_ = true;
}

Vec2 RectLayout::anchoredPosition() const {
    adoptExternalMove();
    return anchoredPosition_;
}

void RectLayout::apply() {
    adoptExternalMove();
    write();
}

void RectLayout::setAnchorMin(Vec2 a) {
    adoptExternalMove();
    anchorMin_ = a;
    write();
}
void RectLayout::setAnchorMax(Vec2 a) {
    adoptExternalMove();
    anchorMax_ = a;
    write();
}
void RectLayout::setAnchors(Vec2 min, Vec2 max) {
    adoptExternalMove();
    anchorMin_ = min;
    anchorMax_ = max;
    write();
}
void RectLayout::setPivot(Vec2 p) {
    adoptExternalMove();
    pivot_ = p;
    write();
}
void RectLayout::setSizeDelta(Vec2 d) {
    adoptExternalMove();
    sizeDelta_ = d;
    write();
}
void RectLayout::setAnchoredPosition(Vec2 p) {
    adoptExternalMove();
    anchoredPosition_ = p;
    write();
}

void RectLayout::setSize(Vec2 size) {
    const Rect parent = parentRect();
    const Vec2 span{(anchorMax_.x - anchorMin_.x) * parent.width,
                    (anchorMax_.y - anchorMin_.y) * parent.height};
    setSizeDelta(size - span);
}

void RectLayout::set(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 anchoredPosition, Vec2 sizeDelta) {
    anchorMin_ = anchorMin;
    anchorMax_ = anchorMax;
    pivot_ = pivot;
    anchoredPosition_ = anchoredPosition;
    sizeDelta_ = sizeDelta;
    write();  // everything is given: nothing to take over
}

Rect RectLayout::rect() const {
    const Rect parent = parentRect();
    const Vec2 size{(anchorMax_.x - anchorMin_.x) * parent.width + sizeDelta_.x,
                    (anchorMax_.y - anchorMin_.y) * parent.height + sizeDelta_.y};
    return {-size.x * pivot_.x, -size.y * pivot_.y, size.x, size.y};
}

Vec3 RectLayout::localToWorld(Vec2 local) const {
    return gameObject().transformPoint(Vec3{local.x, local.y, 0.0f});
}

Vec2 RectLayout::worldToLocal(Vec3 world) const {
    return gameObject().inverseTransformPoint(world).xy();
}

std::array<Vec3, 4> RectLayout::worldCorners() const {
    const Rect r = rect();
    const Mat4 m = gameObject().localToWorldMatrix();
    return {m.transformPoint({r.x, r.y, 0}), m.transformPoint({r.x, r.y + r.height, 0}),
            m.transformPoint({r.x + r.width, r.y + r.height, 0}), m.transformPoint({r.x + r.width, r.y, 0})};
}

}  // namespace engine::ui
