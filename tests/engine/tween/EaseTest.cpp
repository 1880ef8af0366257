/*
 * Checks the easing curves against a table of known values at five points, then the clamping of
 * input outside 0 to 1, and last the range that the overshooting and bouncing curves cover.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/tween/Ease.h"

using engine::tween::Ease;
using engine::tween::evaluate;

namespace {

struct CurveCase {
    Ease ease;
    // At t = 0, 0.25, 0.5, 0.75 and 1, worked out from the curves' formulas.
    float at[5];
};

const std::vector<CurveCase> kCurves = {
    {Ease::Linear, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
    {Ease::OutQuad, {0.0f, 0.4375f, 0.75f, 0.9375f, 1.0f}},
    {Ease::InOutQuad, {0.0f, 0.125f, 0.5f, 0.875f, 1.0f}},
    {Ease::OutCubic, {0.0f, 0.578125f, 0.875f, 0.984375f, 1.0f}},
    {Ease::OutBack, {0.0f, 0.8174097f, 1.0876975f, 1.0641366f, 1.0f}},
    {Ease::OutBounce, {0.0f, 0.47265625f, 0.765625f, 0.97265625f, 1.0f}},
    {Ease::InBounce, {0.0f, 0.02734375f, 0.234375f, 0.52734375f, 1.0f}},
};

}  // namespace

TEST(Ease, CurvesAtKnownPoints) {
    for (const CurveCase& c : kCurves) {
        for (int i = 0; i < 5; ++i) {
            const float t = 0.25f * static_cast<float>(i);
            EXPECT_NEAR(evaluate(c.ease, t), c.at[i], 1e-5f) << toString(c.ease) << " at " << t;
        }
    }
}

TEST(Ease, InputIsClampedToTheUnitRange) {
    for (const CurveCase& c : kCurves) {
        // Input below 0 gives the curve's start and input above 1 its end, so a frame that runs
        // past a duration cannot carry the value beyond it.
        EXPECT_NEAR(evaluate(c.ease, -0.5f), 0.0f, 1e-5f) << toString(c.ease);
        EXPECT_NEAR(evaluate(c.ease, 3.0f), 1.0f, 1e-5f) << toString(c.ease);
    }
}

TEST(Ease, OutBackOvershootsAndTheBouncesStayInRange) {
    float peak = 0.0f;
    for (int i = 0; i <= 1000; ++i) {
        const float t = static_cast<float>(i) / 1000.0f;
        // The peak lies between the table's points, so a fine sweep is needed to find it.
        peak = std::max(peak, evaluate(Ease::OutBack, t));
        for (Ease e : {Ease::OutBounce, Ease::InBounce}) {
            const float v = evaluate(e, t);
            EXPECT_GE(v, -1e-6f) << toString(e) << " at " << t;
            EXPECT_LE(v, 1.0f + 1e-6f) << toString(e) << " at " << t;
        }
    }
    EXPECT_NEAR(peak, 1.1f, 0.01f);  // the usual ten per cent overshoot
}
