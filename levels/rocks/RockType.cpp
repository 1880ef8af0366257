/*
 * Picks a rock template by comparing a random draw with the share of normal rocks at the current
 * score. A missing score or gray template falls back to the normal rock and warns once, while an
 * empty list gives an empty reference.
 */
#include "RockType.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace kinesis::rocks {

engine::ObjectRef RockType::ChooseType(const std::vector<engine::ObjectRef>& rockTypes) {
    if (rockTypes.empty()) {
        engine::log::warning("RockType: the template list is empty; no rock can be made");
        return {};
    }
    if (!Score) {
        if (!warnedNoScore_) engine::log::warning("RockType: Score is not set; only normal rocks are made");
        warnedNoScore_ = true;
        return rockTypes[0];
    }
    const int s = Score->score;
    if (s <= 10) return rockTypes[0];
    // Normal share by score band: 80 % up to 20, 70 % up to 30, 60 % up to 40, then 50 %.
    const float normalShare = s <= 20 ? 0.8f : s <= 30 ? 0.7f : s <= 40 ? 0.6f : 0.5f;
    // At 25 points the share is 0.7, so a draw of 0.65 gives a normal rock and 0.75 a gray one.
    const float r = engine::random::range(0.0f, 1.0f);
    if (r <= normalShare) return rockTypes[0];
    if (rockTypes.size() < 2) {
        if (!warnedNoGray_)
            engine::log::warning("RockType: the template list has no gray rock; a normal one is made");
        warnedNoGray_ = true;
        return rockTypes[0];
    }
    return rockTypes[1];
}

}  // namespace kinesis::rocks
