#pragma once

#include <cstdint>
#include <optional>

#include "engine/scene/World.h"

namespace engine::ui {

class RectLayout;

// Scrolls its content up and down inside its own rectangle: by the mouse
// wheel over it, and by dragging a mouse or a finger that went down on it.
// A press that moves further than dragThreshold becomes a drag and presses
// nothing beneath. Its object needs a RectLayout and a RectMask (which clips
// the content to the view).
//
// The content is a child element anchored and pivoted at the top of this one; its
// extent is its own rectangle together with its children's, so a list of
// buttons laid out below a short content rectangle scrolls as a whole.
// When what it holds changes (other children, or another height), it goes
// back to the top.
class ScrollView : public Component {
public:
    Ref<RectLayout> content;
    // Canvas units per notch of the wheel.
    float wheelStep = 80.0f;
    // View pixels a pointer moves before its press becomes a drag.
    float dragThreshold = 12.0f;

    // How far the content is scrolled up, in its units: 0 at the top.
    float offset() const { return offset_; }
    // How far it can be: the part of the content that the view cannot hold.
    float maxOffset() const;
    // The height of the content with its children.
    float contentHeight() const;
    // Scrolls to this offset, kept within 0..maxOffset.
    void scrollTo(float offset);

    void onUpdate() override;
    void onDisable() override;

private:
    struct Drag {
        std::int64_t pointer = 0;
        float startY = 0.0f;  // view pixels
        float startOffset = 0.0f;
        bool dragging = false;
    };
    bool contains(Vec2 screen) const;
    float pixelsPerUnit() const;
    void follow(Vec2 screen);
    void place();
    void noticeChange();

    float offset_ = 0.0f;
    std::optional<Drag> drag_;
    bool mouseWasDown_ = false;
    // What the content held when last seen.
    ObjectRef firstChild_;
    int childCount_ = -1;
    float height_ = -1.0f;
};

}  // namespace engine::ui
