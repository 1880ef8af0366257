#include "Score.h"

#include <string>

#include "SceneValue.h"
#include "engine/core/Log.h"

namespace kinesis::rocks {

namespace {

// The score wraps at the ends of its 32-bit range rather than overflowing.
std::int32_t add(std::int32_t score, std::int32_t amount) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(score) + static_cast<std::uint32_t>(amount));
}

}  // namespace

void Score::onCreate() {
    Text = getComponent<engine::ui::Label>();
    // A period that is not a number would stop the ticks for good.
    Fulltime = finiteOr(Fulltime, 1.0f, "Score.Fulltime");
}

void Score::AddScore(std::int32_t amount) {
    Timecounter -= time().deltaTime;
    if (Timecounter <= 0.0f) {
        score = add(score, amount);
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
