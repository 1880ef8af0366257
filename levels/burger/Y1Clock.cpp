/*
 * While isCountDown is set, a frame takes its duration off timeCounter, splits the rest into label
 * text and then reddens the text if little is left. Starting and SettimeCounter both refill
 * timeCounter from time and clear the board's DoOnce flag. The frame that crosses zero shows
 * 00:00:00; the board is told to leave from the next frame on, again on each frame while the
 * countdown stays on.
 */
#include "Y1Clock.h"

#include <cmath>
#include <cstdio>

#include "Board/Board.h"
#include "engine/core/Log.h"

namespace kinesis::burger {

using namespace engine;

void Y1Clock::onCreate() {
    Text = getComponent<ui::Label>();
    if (!Text) log::warning("Y1Clock on '" + gameObject().name() + "' has no text label");
}

void Y1Clock::onStart() {
    timeCounter = time;
    if (Board* b = board.get()) b->DoOnce = false;
}

void Y1Clock::onUpdate() {
    if (!isCountDown) return;
    CounterTime();
    ChangeColor();
}

void Y1Clock::SettimeCounter() {
    timeCounter = time;
    if (Board* b = board.get()) b->DoOnce = false;
}

void Y1Clock::CounterTime() {
    if (timeCounter > 0.0f) {
        // The float member time hides the inherited time() function, so the base class must be
        // named.
        timeCounter -= this->engine::Component::time().deltaTime;
        if (timeCounter < 0.0f) timeCounter = 0.0f;
    } else {
        // Not a number lands here as well, and is shown as zero.
        timeCounter = 0.0f;
        log::info("结束");
        if (Board* b = board.get()) {
            b->ViewOut();
        } else {
            log::warning("Y1Clock: no board to close the level with");
        }
    }
    // With 75.5 seconds left this gives 15 seconds, then 1 minute and 50 hundredths, shown as
    // 01:15:50.
    seconds = static_cast<std::int32_t>(std::floor(std::fmod(timeCounter, 60.0f)));
    minutes = static_cast<std::int32_t>(std::floor(timeCounter / 60.0f));
    milliseconds = std::floor(
        (timeCounter - 60.0f * static_cast<float>(minutes) - static_cast<float>(seconds)) * 100.0f);
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", static_cast<int>(minutes),
                  static_cast<int>(seconds), static_cast<int>(milliseconds));
    if (ui::Label* l = Text.get()) l->text = buffer;
}

void Y1Clock::ChangeColor() {
    if (timeCounter <= 10.0f) {
        if (ui::Label* l = Text.get()) l->color = Color{1, 0, 0, 1};
    }
}

}  // namespace kinesis::burger
