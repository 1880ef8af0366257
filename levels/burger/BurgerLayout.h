#pragma once

#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectLayout.h"

namespace kinesis::burger {

// Lays the level's interface out for the view, and again whenever the view
// changes size. The camera itself keeps the counter in view through its
// minimum aspect; this places what belongs beside world things where the
// resting view shows them (the "Next" caption under the preview, the charge
// bar under the pan) and narrows the notice where it would reach the sign
// board.
class BurgerLayout : public engine::Component {
public:
    engine::Ref<engine::Camera> camera;
    engine::Ref<engine::ui::Canvas> canvas;
    // The lens and the centre of the resting view.
    float restLens = 5.0f;
    engine::Ref<engine::ui::RectLayout> nextLabel;
    engine::Vec2 nextAt;  // world point under the preview
    engine::Ref<engine::ui::RectLayout> chargeBar;
    engine::Vec2 chargeBarAt;  // world point under the pan
    engine::Ref<engine::ui::RectLayout> notice;
    // The sign board's world rectangle during play.
    engine::Rect board;

    void onLateUpdate() override;
    void layOut(engine::Vec2 viewSize);

    // The notice's own size, and the narrower one beside the board.
    static constexpr engine::Vec2 kNotice{500, 60};
    static constexpr engine::Vec2 kNarrowNotice{300, 90};
    static constexpr engine::Vec2 kNoticeAt{24, -100};  // from the upper left corner

private:
    engine::Vec2 laidOutFor_;
};

}  // namespace kinesis::burger
