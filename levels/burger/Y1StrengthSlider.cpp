/*
 * Follows showSlider, which the pan sets while charging and clears on release. While it is set the
 * bar is opaque and its value grows; afterwards the bar stays for WaitTime and is then hidden and
 * emptied.
 */
#include "Y1StrengthSlider.h"

#include "engine/core/Log.h"

namespace kinesis::burger {

using namespace engine;

void Y1StrengthSlider::onCreate() {
    canvasGroup = getComponent<ui::CanvasGroup>();
    slider = getComponent<ui::Slider>();
    if (!canvasGroup || !slider)
        log::warning("Y1StrengthSlider on '" + gameObject().name() + "' lacks its canvas group or slider");
}

void Y1StrengthSlider::hide() {
    if (ui::CanvasGroup* g = canvasGroup.get()) g->setAlpha(0.0f);
    if (ui::Slider* s = slider.get()) s->setValue(0.0f);
}

void Y1StrengthSlider::ShowHandle() {
    if (showSlider) {
        // A leftover handle means an earlier charge was shown. Its hide is cancelled and done at
        // once, so the new charge fills from zero.
        if (HideCoroutine) {
            stopRoutine(*HideCoroutine);
            HideCoroutine.reset();
            hide();
            isPressing = false;
        }
        if (ui::CanvasGroup* g = canvasGroup.get()) g->setAlpha(1.0f);
        isPressing = true;
        MoveHandle();
    } else if (!HideCoroutine && isPressing) {
        HideCoroutine = startRoutine(WaitforHide());
        isPressing = false;
    }
}

void Y1StrengthSlider::MoveHandle() {
    if (ui::Slider* s = slider.get()) s->setValue(s->value() + SlideSpeed * time().deltaTime);
}

Routine Y1StrengthSlider::WaitforHide() {
    co_await waitSeconds(WaitTime);
    hide();
}

}  // namespace kinesis::burger
