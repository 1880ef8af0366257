/*
 * Computes easing curves as stateless formulas, so calls can come in any order. The time is
 * clamped once, before a curve is chosen, and the bounce helper relies on that.
 */
#include "engine/tween/Ease.h"

namespace engine::tween {

namespace {

// Four parabolas that meet at 1: n is d squared, so at t = 1/d the first gives 1 and the second
// gives 0.25 + 0.75 = 1.
float outBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

}  // namespace

float evaluate(Ease ease, float t) {
    // Also turns NaN into 0.
    t = t > 0.0f ? (t < 1.0f ? t : 1.0f) : 0.0f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::OutQuad:
            return t * (2.0f - t);
        case Ease::InOutQuad: {
            if (t < 0.5f) return 2.0f * t * t;
            // Both halves meet at 0.5: here u = 1 gives 1 - 0.5.
            const float u = -2.0f * t + 2.0f;
            return 1.0f - u * u * 0.5f;
        }
        case Ease::OutCubic: {
            const float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        case Ease::OutBack: {
            constexpr float c1 = 1.70158f;
            constexpr float c3 = c1 + 1.0f;
            const float u = t - 1.0f;
            // Peaks near 1.1 at about t = 0.58, so setters receive values beyond the end.
            return 1.0f + c3 * u * u * u + c1 * u * u;
        }
        case Ease::InBounce:
            // OutBounce mirrored in time and value.
            return 1.0f - outBounce(1.0f - t);
        case Ease::OutBounce:
            return outBounce(t);
    }
    // Values outside the enum fall back to linear.
    return t;
}

std::string_view toString(Ease ease) {
    switch (ease) {
        case Ease::Linear:
            return "Linear";
        case Ease::OutQuad:
            return "OutQuad";
        case Ease::InOutQuad:
            return "InOutQuad";
        case Ease::OutCubic:
            return "OutCubic";
        case Ease::OutBack:
            return "OutBack";
        case Ease::InBounce:
            return "InBounce";
        case Ease::OutBounce:
            return "OutBounce";
    }
    return "?";
}

}  // namespace engine::tween
