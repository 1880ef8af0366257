#pragma once

#include <array>

#include "engine/core/Math.h"
#include "engine/scene/World.h"

namespace engine::ui {

// The rectangle of an interface element, laid out inside its parent's
// rectangle. Anchors are fractions of the parent's rectangle (0,0 its lower
// left, 1,1 its upper right); the pivot is a fraction of this rectangle.
// The element's size is the span between its anchors plus sizeDelta; its
// pivot sits at the anchors' reference point plus anchoredPosition. Units are
// the canvas's; y grows upwards.
//
// The layout owns the object's local x and y. A move of the object itself
// (setPosition, a world move) is taken over as a new anchored position, and
// so is the place the object had when the layout was added.
class RectLayout : public Component {
public:
    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    Vec2 sizeDelta() const { return sizeDelta_; }
    Vec2 anchoredPosition() const;

    void setAnchorMin(Vec2 a);
    void setAnchorMax(Vec2 a);
    void setAnchors(Vec2 min, Vec2 max);
    void setPivot(Vec2 p);
    void setSizeDelta(Vec2 d);
    void setAnchoredPosition(Vec2 p);
    // Sets sizeDelta so that the rectangle has this size under the current anchors.
    void setSize(Vec2 size);
    // Anchors, pivot, position and size at once.
    void set(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 anchoredPosition, Vec2 sizeDelta);

    // The rectangle in the element's own space: the pivot is the origin.
    Rect rect() const;
    Vec2 size() const { return rect().size(); }
    // Corners in world space (lower left, upper left, upper right, lower right).
    // For a screen canvas, world space is the canvas's screen space: pixels
    // with the origin at the lower left of the view.
    std::array<Vec3, 4> worldCorners() const;
    Vec3 localToWorld(Vec2 local) const;
    Vec2 worldToLocal(Vec3 world) const;
    // The pivot in world space.
    Vec3 worldPivot() const { return localToWorld({0, 0}); }

    // Writes the object's local position from the layout (the interface does
    // this when a rectangle, a parent or the view changed).
    void apply();
    // The same with the parent's rectangle given, for the interface's layout
    // pass, which has it at hand.
    void apply(const Rect& parentRect);
    Rect rectIn(const Rect& parentRect) const;

    void onCreate() override { apply(); }

private:
    Rect parentRect() const;
    Vec2 anchorReference(const Rect& parent) const;
    void adoptExternalMove(const Rect& parent) const;
    void write(const Rect& parent);
    // Tells the interface that layout is due.
    void changed() const;

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{100, 100};
    mutable Vec2 anchoredPosition_;
    // The local position this layout last wrote; anything else came from
    // outside. A move from outside is taken over against the anchors' place
    // at that write, under the parent of that write.
    mutable Vec2 written_;
    mutable Vec2 writtenReference_;
    mutable SlotId writtenUnder_;
    mutable bool hasWritten_ = false;
};

}  // namespace engine::ui
