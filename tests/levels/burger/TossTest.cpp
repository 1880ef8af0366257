#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "Bread/Bottom/CompareWithFoodOrder.h"
#include "BurgerScene.h"
#include "BurgerTestSupport.h"
#include "GenerateFoods.h"
#include "Y1CheckFood.h"
#include "Y1PlayerControllor.h"
#include "Y1StrengthSlider.h"
#include "engine/core/Random.h"
#include "engine/input/RawInput.h"

using namespace engine;
using namespace kinesis::burger;
using burger_test::kDt;

namespace {

const char* const kKinds[4] = {"cheese", "meat", "tomato", "vegetable"};

// The whole level, opened with Enter, where each ingredient in turn is tossed
// with the space key onto the one bun, stacking up on it.
struct Counter : burger_test::Fixture {
    RawInput& raw = RawInput::of(world);
    GenerateFoods* foods = nullptr;
    Y1CheckFood* check = nullptr;
    Y1PlayerControllor* pan = nullptr;
    Y1StrengthSlider* bar = nullptr;
    float barAtRelease = 0.0f;  // the charge bar's fill when the last toss was let go

    explicit Counter(std::uint64_t seed) {
        random::seed(seed);
        world.scenes().add(0, "first", [](World&) {});
        world.scenes().add(1, "burger", buildScene);
        world.loadSceneNow(1);
        foods = world.findComponent<GenerateFoods>().get();
        check = world.findComponent<Y1CheckFood>().get();
        pan = world.findComponent<Y1PlayerControllor>().get();
        bar = world.findComponent<Y1StrengthSlider>().get();
    }
    bool until(const std::function<bool()>& pred, float seconds) {
        return world.runUntil(pred, static_cast<int>(seconds / kDt), kDt);
    }
    // Opens the counter and makes `kind` the first ingredient; true once the bun is in place.
    bool open(int kind) {
        frames(2);
        raw.post(raw::KeyEvent{Key::Enter, true});
        frames(1);
        raw.post(raw::KeyEvent{Key::Enter, false});
        if (!until([&] { return foods->InGame; }, 6.0f)) return false;
        foods->index = kind;  // the first spawn is a fifth of a second away
        return until([&] { return pan->NewBreadBottom && pan->NewBreadBottom->position().y < -2.99f; }, 2.0f);
    }
    std::array<std::int32_t, 4> onBun() const {
        return pan->NewBreadBottom->getComponent<CompareWithFoodOrder>()->ServingFoodNumberList;
    }
    int countOnBun() const {
        const auto n = onBun();
        return n[0] + n[1] + n[2] + n[3];
    }
    // Waits for the ingredient on the pan and holds the pan: `extra` seconds
    // past the full tilt when it is 0 or more, else released that much before
    // it. The next spawn is made `next`. True when the ingredient tossed is on
    // the bun or its stack once it has come down.
    bool toss(int kind, float extra, int next) {
        if (!until([&] { return check->isFoodOnPan; }, 6.0f)) return false;
        seconds(0.4f);
        const auto before = onBun();
        raw.post(raw::KeyEvent{Key::Space, true});
        if (extra >= 0.0f) {
            // The first frame at full tilt: the charge has run out.
            if (!until([&] { return pan->ChargeTime < 0.0f; }, 3.0f)) return false;
            frames(static_cast<int>(extra / kDt + 0.5f));
        } else {
            frames(static_cast<int>((pan->MaxTimeInterval + pan->MaxChargeTime + extra) / kDt + 0.5f));
        }
        barAtRelease = bar->slider->value();
        raw.post(raw::KeyEvent{Key::Space, false});
        frames(2);
        foods->index = next;
        seconds(2.2f);
        const std::size_t k = static_cast<std::size_t>(kind);
        return onBun()[k] == before[k] + 1;
    }
};

class BurgerTossAtFullTilt : public ::testing::TestWithParam<float> {};

}  // namespace

// Every hold from the full tilt on lands every kind on the bun, or on the
// stack already on it. The charge bar is full from the full tilt on.
TEST_P(BurgerTossAtFullTilt, LandsEveryKindOnTheBunOrItsStack) {
    const float extra = GetParam();
    for (std::uint64_t seed : {3u, 8u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Counter c(seed);
        ASSERT_TRUE(c.open(0));
        // Each kind onto the bare bun or a low stack, then two more onto a stack of four and five.
        for (int i = 0; i < 6; ++i) {
            const int k = i % 4;
            EXPECT_TRUE(c.toss(k, extra, (i + 1) % 4))
                << kKinds[k] << ", held " << extra << " s past full tilt";
            EXPECT_EQ(c.countOnBun(), i + 1);
            // Full from the full tilt on (it may follow the pan one frame late).
            EXPECT_GT(c.barAtRelease, 0.98f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(HeldPastFullTilt, BurgerTossAtFullTilt,
                         ::testing::Values(0.0f, 0.1f, 0.25f, 0.5f, 0.8f));

// A release clearly before the full tilt, with the bar not yet full, falls short of the bun.
TEST(BurgerToss, AShorterHoldFallsShort) {
    for (float early : {-0.3f, -0.1f}) {
        SCOPED_TRACE(early);
        Counter c(3);
        ASSERT_TRUE(c.open(0));
        for (int k = 0; k < 4; ++k) {
            ASSERT_TRUE(c.until([&] { return c.check->isFoodOnPan; }, 6.0f)) << "something to toss";
            EXPECT_FALSE(c.toss(k, early, (k + 1) % 4)) << kKinds[k];
            EXPECT_LT(c.barAtRelease, 0.95f) << "let go before the bar is full";
        }
        EXPECT_EQ(c.countOnBun(), 0);
    }
}
