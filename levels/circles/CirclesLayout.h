#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"

namespace kinesis::circles {

// Lays the field out for the view, and again whenever the view changes size:
// the birth places spread over the width the camera shows, the backdrop
// covers it, and the hint goes under the score when the two do not fit on
// one line.
class CirclesLayout : public engine::Component {
public:
    engine::Ref<engine::Camera> camera;
    engine::ObjectRef backdrop;
    // The backdrop picture's width in world units at scale 1.
    float backdropWidth = 1.0f;
    std::vector<engine::ObjectRef> bornPlaces;
    // Kept this far in from the view's sides, in world units.
    float sideMargin = 0.7f;
    // Birth places never spread wider than this either side of the middle.
    float maxSpread = 9.0f;
    engine::Ref<engine::ui::Canvas> canvas;
    engine::Ref<engine::ui::Label> score;
    engine::Ref<engine::ui::Label> hint;

    void onLateUpdate() override;
    void layOut(engine::Vec2 viewSize);

private:
    engine::Vec2 laidOutFor_;
};

}  // namespace kinesis::circles
