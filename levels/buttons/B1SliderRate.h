#pragma once

#include <cstdint>

#include "engine/scene/World.h"
#include "engine/ui/Slider.h"

namespace kinesis::buttons {

// The progress bar: one step up per won round, full after `rate` rounds.
class B1SliderRate : public engine::Component {
public:
    // The slider of the same object (range 0 to 1), fetched when the object is created.
    engine::Ref<engine::ui::Slider> slider;
    // Scene: won rounds that fill the bar; 1 or more.
    std::int32_t rate = 1;

    void onCreate() override;
    void onUpdate() override { FinishGame(); }

    void SliderUp();

private:
    void FinishGame();

    float _targetValue = 0.0f;
    bool warnedRate_ = false;
};

}  // namespace kinesis::buttons
