/*
 * Places an object by anchors in its parent's rectangle: the anchors and the pivot give a
 * reference point, anchoredPosition_ is the offset from it, and the anchor span plus sizeDelta_ is
 * the size. The resulting place is stored as the object's local position, which other code may
 * change directly. Setters that alter one part therefore first take over such a move, then change
 * their field, write the position and mark the layout dirty.
 */
#include "engine/ui/RectLayout.h"

#include "engine/ui/UiSystem.h"

namespace engine::ui {

// Climbs the hierarchy, as the parent's rect() asks for its own parent in turn. A parent without a
// RectLayout gives an empty rectangle, in which the anchors have no effect.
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

void RectLayout::changed() const {
    if (auto* ui = world().system<UiSystem>()) ui->markLayoutDirty();
}

void RectLayout::adoptExternalMove(const Rect& parent) const {
    // Until the layout first writes, the object's place is its own: keep it.
    const GameObject& o = gameObject();
    const Vec2 local = o.localPosition().xy();
    // A position equal to the one last written means nobody moved the object, so anchoredPosition_
    // still holds.
    if (hasWritten_ && local == written_) return;
    // Against the anchors' place as last written, which the parent's rectangle
    // may have left since; under a new parent, against its rectangle.
    const SlotId under = o.parent().id();
    if (!hasWritten_ || under != writtenUnder_) {
        writtenReference_ = anchorReference(parent);
        writtenUnder_ = under;
    }
    // If the reference was 10 and the offset 5, the written place was 15; an object moved to 20
    // now has an offset of 10.
    anchoredPosition_ = local - writtenReference_;
    written_ = local;
    hasWritten_ = true;
}

// Stores the position together with the reference and parent it was based on, which
// adoptExternalMove needs to recognise later moves. The z is kept, since the layout works in two
// dimensions.
void RectLayout::write(const Rect& parent) {
    GameObject& o = gameObject();
    const Vec2 reference = anchorReference(parent);
    const Vec2 local = reference + anchoredPosition_;
    const Vec3 old = o.localPosition();
    o.setLocalPosition({local.x, local.y, old.z});
    written_ = local;
    writtenReference_ = reference;
    writtenUnder_ = o.parent().id();
    hasWritten_ = true;
}

// A direct move is taken over first, so the getter agrees with where the object really is.
Vec2 RectLayout::anchoredPosition() const {
    adoptExternalMove(parentRect());
    return anchoredPosition_;
}

void RectLayout::apply() {
    apply(parentRect());
}

// For a caller that already knows the parent's rectangle and so saves the climb. It does not mark
// the layout dirty, which lets a layout pass call it without asking for another pass.
void RectLayout::apply(const Rect& parent) {
    adoptExternalMove(parent);
    write(parent);
}

void RectLayout::setAnchorMin(Vec2 a) {
    const Rect parent = parentRect();
    // Must come before the anchor changes: a first or reparented placement is measured against the
    // anchors as they are now.
    adoptExternalMove(parent);
    anchorMin_ = a;
    write(parent);
    changed();
}
void RectLayout::setAnchorMax(Vec2 a) {
    const Rect parent = parentRect();
    adoptExternalMove(parent);
    anchorMax_ = a;
    write(parent);
    changed();
}
// Sets both anchors with a single write, so no position is computed from one new and one old
// anchor.
void RectLayout::setAnchors(Vec2 min, Vec2 max) {
    const Rect parent = parentRect();
    adoptExternalMove(parent);
    anchorMin_ = min;
    anchorMax_ = max;
    write(parent);
    changed();
}
void RectLayout::setPivot(Vec2 p) {
    const Rect parent = parentRect();
    adoptExternalMove(parent);
    pivot_ = p;
    write(parent);
    changed();
}
void RectLayout::setSizeDelta(Vec2 d) {
    const Rect parent = parentRect();
    adoptExternalMove(parent);
    sizeDelta_ = d;
    write(parent);
    changed();
}
void RectLayout::setAnchoredPosition(Vec2 p) {
    const Rect parent = parentRect();
    adoptExternalMove(parent);
    anchoredPosition_ = p;
    write(parent);
    changed();
}

// Turns a full size into a delta: anchors from 0 to 1 in a parent 200 wide span 200, so a width of
// 150 becomes -50.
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
    write(parentRect());  // everything is given: nothing to take over
    changed();
}

Rect RectLayout::rect() const {
    return rectIn(parentRect());
}

// The pivot is the origin of the rectangle: a size of 100 by 40 with pivot (0.5, 0) gives x -50
// and y 0.
Rect RectLayout::rectIn(const Rect& parent) const {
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

// The corners run bottom left, top left, top right, bottom right in local terms, before any
// rotation.
std::array<Vec3, 4> RectLayout::worldCorners() const {
    const Rect r = rect();
    const Mat4 m = gameObject().localToWorldMatrix();
    return {m.transformPoint({r.x, r.y, 0}), m.transformPoint({r.x, r.y + r.height, 0}),
            m.transformPoint({r.x + r.width, r.y + r.height, 0}), m.transformPoint({r.x + r.width, r.y, 0})};
}

}  // namespace engine::ui
