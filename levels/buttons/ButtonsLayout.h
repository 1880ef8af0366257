#pragma once

#include "engine/core/Math.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectLayout.h"

namespace kinesis::buttons {

// Lays the level out for the view, and again whenever the view changes size:
// the two panels side by side in a wide view, one above the other in a tall
// one, whichever shows them larger; the canvas scales so that the whole
// arrangement fits.
class ButtonsLayout : public engine::Component {
public:
    engine::Ref<engine::ui::Canvas> canvas;
    engine::Ref<engine::ui::RectLayout> model;
    engine::Ref<engine::ui::RectLayout> player;
    engine::Ref<engine::ui::RectLayout> progress;
    engine::Ref<engine::ui::RectLayout> progressLabel;

    void onLateUpdate() override;
    void layOut(engine::Vec2 viewSize);
    bool sideBySide() const { return sideBySide_; }

    // The arrangements' reference sizes, in canvas units.
    static constexpr engine::Vec2 kWide{1280, 720};
    static constexpr engine::Vec2 kTall{560, 1280};

private:
    engine::Vec2 laidOutFor_;
    bool sideBySide_ = true;
};

}  // namespace kinesis::buttons
