#pragma once

#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "engine/ui/RectLayout.h"

namespace kinesis::mirrors {

// Frames the board and its texts for the view, and again whenever the view
// changes size: the texts stand beside the board or above it, whichever
// shows the board larger, and the camera's lens and centre fit both, centred.
class MirrorsLayout : public engine::Component {
public:
    engine::Ref<engine::Camera> camera;
    // The texts' world canvas, in hundredths of a world unit.
    engine::Ref<engine::ui::RectLayout> texts;
    // The board with its rim, in world units.
    engine::Rect board;

    void onLateUpdate() override;
    // Lays the level out for a view of this size in pixels.
    void layOut(engine::Vec2 viewSize);
    bool textsBeside() const { return beside_; }

private:
    engine::Vec2 laidOutFor_;
    bool beside_ = true;
};

}  // namespace kinesis::mirrors
