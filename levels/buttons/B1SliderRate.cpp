#include "B1SliderRate.h"

#include "engine/core/Log.h"
#include "engine/ui/UiTweens.h"

namespace kinesis::buttons {

using namespace engine;

void B1SliderRate::onCreate() {
    slider = getComponent<ui::Slider>();
    if (!slider) {
        log::warning("B1SliderRate on \"" + gameObject().name() + "\": no slider on the object");
        return;
    }
    slider->setValue(0.0f);
}

void B1SliderRate::SliderUp() {
    std::int32_t steps = rate;
    if (steps < 1) {
        // A bar that no number of rounds fills makes no sense; fill it in one.
        if (!warnedRate_)
            log::warning("B1SliderRate: rate " + std::to_string(rate) +
                         " is below 1; one round fills the bar");
        warnedRate_ = true;
        steps = 1;
    }
    _targetValue += 1.0f / static_cast<float>(steps);
    if (!slider) return;
    // Not kept: every won round starts its own, with the default curve.
    ui::value(slider, _targetValue, 1.0f);
}

void B1SliderRate::FinishGame() {
    if (slider && slider->value() >= 1.0f) log::info("Congratulations, you have finished the game!");
}

}  // namespace kinesis::buttons
