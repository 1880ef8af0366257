/*
 * Fades the panel in or out, skipping the call when alpha is already exactly at the goal. A panel
 * caught halfway still gets a new fade. Hiding takes half of Duration, 0.3 s by default.
 */
#include "Notices.h"

#include "engine/core/Log.h"
#include "engine/ui/UiTweens.h"

namespace kinesis::burger {

using namespace engine;

void Notices::onCreate() {
    canvasGroup = getComponent<ui::CanvasGroup>();
    if (!canvasGroup) log::warning("Notices on '" + gameObject().name() + "' has no canvas group");
}

void Notices::ShowNotice() {
    if (!canvasGroup || canvasGroup->alpha() == 1.0f) return;
    ui::fade(canvasGroup, 1.0f, Duration).setEase(tween::Ease::OutCubic);
}

void Notices::HideNotice() {
    if (!canvasGroup || canvasGroup->alpha() == 0.0f) return;
    ui::fade(canvasGroup, 0.0f, Duration * 0.5f).setEase(tween::Ease::OutCubic);
}

}  // namespace kinesis::burger
