/*
 * Renders the burger level without a window, once with the board closed and once with food on the
 * pan, and checks that both pictures hold more than 40 distinct colours, which a blank or nearly
 * blank frame would not.
 */
#include <gtest/gtest.h>

#include "Board/Board.h"
#include "BurgerScene.h"
#include "HeadlessFrames.h"
#include "Y1CheckFood.h"
#include "Y1PlayerControllor.h"
#include "engine/core/Random.h"

using namespace engine;
using namespace kinesis::burger;

namespace {}  // namespace

TEST(BurgerScreenshot, TheCounterDrawsBeforeAndDuringPlay) {
    World w;
    Presentation p = test_support::headlessPresentation(w);
    ASSERT_TRUE(p) << "no headless renderer";
    random::seed(5);
    w.scenes().add(0, "first", [](World&) {});
    w.scenes().add(1, "burger", buildScene);
    w.loadSceneNow(1);
    w.runFrames(3);
    const Image closed = test_support::captureFrame(w, p);
    ASSERT_EQ(closed.width, 1280);
    EXPECT_GT(test_support::distinctColours(closed, 7), 40u);

    // Opens the board directly, so this test needs no input events.
    w.findComponent<Board>()->Open();
    auto check = w.findComponent<Y1CheckFood>();
    ASSERT_TRUE(w.runUntil([&] { return check->isFoodOnPan; }, 800));
    w.runFrames(30);
    const Image playing = test_support::captureFrame(w, p);
    EXPECT_GT(test_support::distinctColours(playing, 7), 40u);
    // The colour checks above do not end the test when they fail, so both pictures can still be
    // kept for a look at what went wrong.
    test_support::keepIfAsked(closed, "burger-closed");
    test_support::keepIfAsked(playing, "burger-playing");
}
