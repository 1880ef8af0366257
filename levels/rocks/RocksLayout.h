#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectLayout.h"

namespace kinesis::rocks {

// Lays the level out for the view, and again whenever the view changes size.
// A wide view keeps the controls in columns left and right of the rock
// field, a tall one in bands above and below it; the camera frames the field
// (the rock column from where rocks come in down to the lava) in the space
// between, and four panels cover whatever of the world lies outside it.
class RocksLayout : public engine::Component {
public:
    // Where one element stands in each arrangement (anchor and pivot at the same point).
    struct Place {
        engine::Vec2 anchor;
        engine::Vec2 position;
    };
    struct Slot {
        engine::Ref<engine::ui::RectLayout> element;
        Place wide;
        Place tall;
    };

    engine::Ref<engine::Camera> camera;
    engine::Ref<engine::ui::Canvas> canvas;
    // The world rectangle that must show.
    engine::Rect field;
    // The covers, in the order left, right, top, bottom.
    std::vector<engine::Ref<engine::ui::RectLayout>> covers;
    std::vector<Slot> slots;

    void onLateUpdate() override;
    void layOut(engine::Vec2 viewSize);
    bool wide() const { return wide_; }

    // The arrangements' reference sizes and the room their controls take, in canvas units.
    static constexpr engine::Vec2 kWideReference{1280, 720};
    static constexpr engine::Vec2 kTallReference{720, 1280};
    static constexpr float kColumn = 250.0f;   // each side column of a wide view
    static constexpr float kTopBand = 250.0f;  // tall view
    static constexpr float kLowBand = 250.0f;  // tall view

private:
    engine::Vec2 laidOutFor_;
    bool wide_ = true;
};

}  // namespace kinesis::rocks
