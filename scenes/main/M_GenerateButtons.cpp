#include "scenes/main/M_GenerateButtons.h"

#include <cmath>
#include <limits>

#include "engine/async/AsyncScheduler.h"
#include "engine/core/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiTweens.h"

namespace kinesis::main_scene {

using engine::ObjectRef;

engine::Task<void> M_GenerateButtons::SetAnswerButton(QuestionANDAnswerString data) {
    std::vector<ObjectRef> buttons(data.Chooses.size());
    if (!data.Chooses.empty() && !ModelButton) {
        engine::log::warning("M_GenerateButtons: no template button is set; no answer buttons made");
        co_return;
    }
    for (std::size_t i = 0; i < data.Chooses.size(); ++i) {
        // A last child of the container that keeps the template's layout values.
        ObjectRef clone = world().instantiate(ModelButton->object(), object());
        if (!clone) continue;
        if (auto layout = clone->getComponent<engine::ui::RectLayout>()) {
            layout->setAnchoredPosition({0.0f, -kRowStep * static_cast<float>(i)});
        }
        if (auto label = clone->getComponentInChildren<engine::ui::Label>()) {
            label->text = data.Chooses[i];
        } else {
            engine::log::warning("M_GenerateButtons: an answer button has no label for its option");
        }
        buttons[i] = clone;
    }
    co_await ShowButtons(std::move(buttons));
}

engine::Task<void> M_GenerateButtons::ShowButtons(std::vector<ObjectRef> buttons) {
    // Read once: the pauses run on after this call returns to the frame loop.
    // A broken scene value (not a number, or negative) pauses none; a huge one
    // is capped instead of overflowing the whole milliseconds.
    const float pause = Duration * 1000.0f;
    int pauseMs = 0;
    if (std::isfinite(pause) && pause >= 0.0f) {
        pauseMs = pause < 2147483647.0f ? static_cast<int>(pause) : std::numeric_limits<int>::max();
    } else {
        engine::log::warning("M_GenerateButtons: Duration is not a number of seconds from 0 up; no pauses");
    }
    for (const ObjectRef& button : buttons) {
        if (button) {
            if (auto group = button->getComponent<engine::ui::CanvasGroup>()) {
                engine::ui::fade(group, 1.0f, kFadeSeconds).setEase(engine::tween::Ease::InBounce);
            } else {
                engine::log::warning("M_GenerateButtons: an answer button has no canvas group to fade in");
            }
        }
        // A zero pause completes at once, as a zero delay does.
        if (pauseMs > 0) co_await engine::async::delay(pauseMs);
    }
}

void M_GenerateButtons::CleanButton() {
    engine::GameObject& container = gameObject();
    for (int i = 0; i < container.childCount(); ++i) world().destroy(container.child(i));
}

void M_GenerateButtons::OpenButton() {
    engine::GameObject& container = gameObject();
    for (int i = 0; i < container.childCount(); ++i) {
        ObjectRef child = container.child(i);
        if (auto button =
                child ? child->getComponent<engine::ui::Button>() : engine::Ref<engine::ui::Button>{}) {
            button->interactable = true;
        } else {
            engine::log::warning("M_GenerateButtons: a child of the container has no button");
        }
    }
}

}  // namespace kinesis::main_scene
