/*
 * Shows the score by refilling, on every update, a label that onCreate looks up once.
 */
#include "NewVantorScript.h"

#include <string>

#include "engine/core/Log.h"

namespace kinesis::circles {

void NewVantorScript::onCreate() {
    Text = getComponent<engine::ui::Label>();
}

void NewVantorScript::ChangeScore() {
    engine::ui::Label* label = Text.get();
    if (label == nullptr) {
        if (!warned_) engine::log::warning("score holder \"" + gameObject().name() + "\" has no text label");
        // The check runs every frame, so this keeps the warning to one log entry.
        warned_ = true;
        return;
    }
    label->text = "Score: " + std::to_string(score);
}

}  // namespace kinesis::circles
