#include <gtest/gtest.h>

#include <string>

#include "CirclesScene.h"
#include "CloneSquare.h"
#include "HeadlessFrames.h"
#include "LayoutCheck.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;
using namespace kinesis::circles;
using test_support::LayoutCheck;
using test_support::Role;

namespace {

struct Shown : test_support::ShownScene {
    explicit Shown(Vec2 size) : ShownScene(size, 11, 5, "circles", buildScene) {}

    // The labels, and for every birth place the circle that falls from it as
    // it crosses the middle of the view.
    LayoutCheck check() {
        LayoutCheck c(w);
        c.collectInterface();
        const auto places = w.find("Spawner")->getComponent<CloneSquare>()->BornPlace;
        for (std::size_t i = 0; i < places.size(); ++i) {
            const float x = places[i]->position().x;
            c.addWorldRect("FallFrom" + std::to_string(i),
                           {x - kCircleRadius, -kCircleRadius, 2 * kCircleRadius, 2 * kCircleRadius},
                           Role::Area);
        }
        return c;
    }
};

class CirclesLayoutAt : public ::testing::TestWithParam<Vec2> {};

}  // namespace

// The score and the hint show whole and apart; every circle falls where it
// shows whole, spread over the view's width; the backdrop covers the view.
TEST_P(CirclesLayoutAt, TheLabelsAndEveryFallingPlaceShow) {
    Shown s(GetParam());
    ASSERT_TRUE(s.p) << "no headless renderer";
    const LayoutCheck c = s.check();
    test_support::expectLayoutFine(c);
    ASSERT_TRUE(c.find("Canvas/Score"));
    ASSERT_TRUE(c.find("Canvas/Hint"));
    const Vec2 view = GetParam();
    const auto* first = c.find("FallFrom0");
    const auto* last = c.find("FallFrom" + std::to_string(kBornPlaces - 1));
    ASSERT_TRUE(first && last);
    // Spread over most of the width, not huddled in the middle.
    EXPECT_LT(first->rect.x, view.x * 0.25f);
    EXPECT_GT(last->rect.max().x, view.x * 0.75f);

    const Camera& camera = *Camera::main(s.w);
    const Rect sky = s.w.find("Backdrop")->getComponent<SpriteRenderer>()->bounds();
    const Vec2 a = camera.worldToScreen({sky.x, sky.y, 0}, view);
    const Vec2 b = camera.worldToScreen({sky.max().x, sky.max().y, 0}, view);
    EXPECT_LE(a.x, 0.5f);
    EXPECT_GE(b.x, view.x - 0.5f);
    EXPECT_LE(b.y, 0.5f);
    EXPECT_GE(a.y, view.y - 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Views, CirclesLayoutAt, ::testing::ValuesIn(test_support::checkedViewSizes()),
                         [](const auto& info) { return test_support::sizeName(info.param); });

// A window made narrower draws the birth places in, and the circles born
// afterwards fall inside it.
TEST(CirclesLayout, AResizedViewIsLaidOutAgain) {
    Shown s({2340, 1080});
    ASSERT_TRUE(s.p) << "no headless renderer";
    ASSERT_TRUE(test_support::resizeView(s.w, s.p, {720, 1280}));
    s.w.runFrames(2);
    test_support::expectLayoutFine(s.check());
    // Circles born from now on are over the view when they fall past its middle.
    for (const auto& place : s.w.find("Spawner")->getComponent<CloneSquare>()->BornPlace) {
        const Vec2 at = Camera::main(s.w)->worldToScreen({place->position().x, 0, 0}, {720, 1280});
        EXPECT_GT(at.x, 0.0f);
        EXPECT_LT(at.x, 720.0f);
    }
}
