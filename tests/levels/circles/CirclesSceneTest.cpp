/*
 * Builds the circles scene in a World and plays it frame by frame, checking its setup and the life
 * of a circle. Each test makes its own Scene, runs a frame to bring the first circle, and reads
 * the outcome from the spawner, the live Controllers and the Score object. Input is posted to
 * RawInput first and acted on in the frame that follows.
 */
#include <gtest/gtest.h>

#include <string>

#include "CirclesScene.h"
#include "CloneSquare.h"
#include "Controller.h"
#include "NewVantorScript.h"
#include "engine/core/Log.h"
#include "engine/input/RawInput.h"
#include "engine/render/Camera.h"
#include "engine/ui/Label.h"

using namespace engine;
using namespace kinesis::circles;

namespace {

struct Scene {
    World w;
    Scene() {
        w.scenes().add(5, "circles", buildScene);
        w.loadSceneNow(5);
    }
    Ref<CloneSquare> spawner() { return w.find("Spawner")->getComponent<CloneSquare>(); }
    std::vector<Ref<Controller>> circles() { return w.findComponents<Controller>(); }
};

}  // namespace

TEST(CirclesScene, TemplatesBirthPlacesAndLabelAreSetUp) {
    Scene s;
    auto spawner = s.spawner();
    ASSERT_TRUE(spawner);
    ASSERT_EQ(spawner->Circles.size(), 2u);
    // The common template is white, the rare one red.
    EXPECT_EQ(spawner->Circles[0]->getComponent<Controller>()->type(), CircleType::White);
    EXPECT_EQ(spawner->Circles[1]->getComponent<Controller>()->type(), CircleType::Red);
    EXPECT_FALSE(spawner->Circles[0]->activeSelf());
    EXPECT_EQ(spawner->BornPlace.size(), static_cast<std::size_t>(kBornPlaces));
    for (const ObjectRef& p : spawner->BornPlace) EXPECT_FLOAT_EQ(p->position().y, kBornHeight);
    EXPECT_FLOAT_EQ(spawner->fulltime(), kFulltime);

    s.w.frame(1.0f / 60.0f);
    // One, not three: the two templates carry a Controller too, but findComponents leaves inactive
    // objects out.
    EXPECT_EQ(s.circles().size(), 1u);
    EXPECT_EQ(s.w.find("Score")->getComponent<ui::Label>()->text, "Score: 0");
}

TEST(CirclesScene, CirclesFallAreRemovedBelowTheFloorAndTakePresses) {
    // Capturing starts before the scene is built, so the closing check for no warnings covers the
    // build as well as the run.
    ScopedLogCapture log(true);
    Scene s;
    // Fall: the first circle drops under gravity.
    s.w.frame(1.0f / 60.0f);
    // Held as a reference because it tests false once the object is destroyed, which is how the
    // press is confirmed below.
    ObjectRef first = s.circles().front()->object();
    const float born = first->position().y;
    s.w.runFrames(60);
    ASSERT_TRUE(first);
    EXPECT_LT(first->position().y, born - 0.5f);

    // Press it where the camera shows it: the score moves by its kind.
    const auto kind = first->getComponent<Controller>()->type();
    auto cam = Camera::main(s.w);
    RawInput& raw = RawInput::of(s.w);
    const Vec2 at = cam->worldToScreen(first->position(), raw.screenSize());
    raw.post(raw::MouseButtonEvent{MouseButton::Left, true, at});
    raw.post(raw::MouseButtonEvent{MouseButton::Left, false, at});
    s.w.frame(1.0f / 60.0f);
    EXPECT_FALSE(first);
    const int expected = kind == CircleType::Red ? 1 : -1;
    EXPECT_EQ(s.w.find("Score")->getComponent<NewVantorScript>()->score, expected);
    EXPECT_EQ(s.w.find("Score")->getComponent<ui::Label>()->text, "Score: " + std::to_string(expected));

    // Left alone for a minute, circles keep coming and leave below the floor.
    s.w.runFrames(3600);
    const auto live = s.circles();
    EXPECT_GE(live.size(), 3u);
    // The upper bound shows that circles really are removed, as the spawner keeps adding them for
    // all 3600 frames.
    EXPECT_LE(live.size(), 8u);
    for (const auto& c : live) EXPECT_GT(c->gameObject().position().y, -10.0f);
    EXPECT_TRUE(log.texts(LogLevel::Warning).empty());
}
