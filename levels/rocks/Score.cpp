#include "Score.h"

#include <string>

#include "SceneValue.h"
#include "engine/core/Log.h"

namespace kinesis::rocks {

void Score::onCreate() {
    Text = getComponent<engine::ui::Label>();
    // A period that is not a number would stop the ticks for good.
    Fulltime = finiteOr(Fulltime, 1.0f, "Score.Fulltime");
}

void Score::AddScore(std::int32_t amount) {
    Timecounter -= time().deltaTime;
    if (Timecounter <= 0.0f) {
        score += amount;
        WriteScore();
        Timecounter = Fulltime;
    }
}

void Score::WriteScore() {
    if (!Text) {
        if (!warnedNoText_)
            engine::log::warning("Score: no text label on " + gameObject().name() +
                                 "; the score is not shown");
        warnedNoText_ = true;
        return;
    }
    Text->text = "Score  " + std::to_string(score);
}

}  // namespace kinesis::rocks
