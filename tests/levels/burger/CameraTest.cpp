/*
 * Checks the burger level's camera moves on a hand-built scene: a target, a pan, and one object
 * that carries the lens, the focus and the shake. A test builds a Cam, sets the pan's charge flags
 * or calls the shake component directly, steps whole frames, then reads the lens size and the
 * target's position. Focus and shake work on the same lens and target, so one can disturb what a
 * test of the other reads.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "BurgerTestSupport.h"
#include "Camera/CameraFocus.h"
#include "Camera/ShakeCamera.h"
#include "Y1PlayerControllor.h"
#include "engine/render/VirtualCamera.h"

using namespace engine;
using namespace kinesis::burger;

namespace {

constexpr float kFocus = 1.0f;    // move 0.5 s, zoom 0.25 s
constexpr float kRecover = 0.5f;  // move 0.5 s, zoom 0.25 s

struct Cam : burger_test::Fixture {
    Ref<VirtualCamera> vcam;
    Ref<CameraFocus> focus;
    Ref<ShakeCamera> shake;
    Ref<Y1PlayerControllor> pan;
    ObjectRef target;

    Cam() {
        World::BuildScope scope(world);
        target = world.createObject("Target");
        ObjectRef p = world.createObject("Pan");
        pan = p->addComponent<Y1PlayerControllor>();
        pan->setEnabled(false);  // its flags are set by hand here
        ObjectRef c = world.createObject("Vcam");
        vcam = c->addComponent<VirtualCamera>();
        // The resting size: a charge zooms from 5 to 4, and the recovery comes back to 5.
        vcam->lens.orthographicSize = 5.0f;
        vcam->lookAt = target;
        focus = c->addComponent<CameraFocus>();
        focus->playerControllor = pan;
        focus->LookAtObject = target;
        focus->Panposition = {-2, 0, 0};
        focus->FocusDuration = kFocus;
        focus->RecoverDuration = kRecover;
        shake = c->addComponent<ShakeCamera>();
        shake->CameraFollower = target;
        shake->size = 4.5f;
        shake->duration = 0.25f;
    }
    void charge(float chargeLeft) {
        pan->isCharging = true;
        pan->ChargeTime = chargeLeft;
    }
    void stop() { pan->isCharging = false; }
    float size() const { return vcam->lens.orthographicSize; }
    float x() const { return target->position().x; }
};

TEST(BurgerCamera, AViewAtRestStaysStill) {
    Cam t;
    t.frames(30);
    EXPECT_FALSE(t.focus->RecoverMoveTweener.has_value());
    EXPECT_FALSE(t.focus->RecoverScaledownTweener.has_value());
    EXPECT_FLOAT_EQ(t.size(), 5.0f);
}

TEST(BurgerCamera, ChargingMovesToThePanAndZoomsInByOneUnitOnce) {
    Cam t;
    t.frames(1);
    t.charge(0.4f);
    // 17 frames: 16 for the 0.25 s zoom and one to spare. The move takes 0.5 s, so the target is
    // still short of -2 here.
    t.seconds(0.25f + burger_test::kDt);
    EXPECT_FLOAT_EQ(t.size(), 4.0f);
    EXPECT_GT(t.x(), -2.0f);
    t.seconds(0.25f);
    EXPECT_FLOAT_EQ(t.x(), -2.0f);
    t.seconds(2.0f);  // holding longer zooms no further
    EXPECT_FLOAT_EQ(t.size(), 4.0f);
    EXPECT_TRUE(t.focus->FocusMoveTweener.has_value());
}

TEST(BurgerCamera, AfterTheChargeTheViewReturnsToTheOriginAndSizeFive) {
    Cam t;
    t.frames(1);
    t.charge(0.4f);
    t.seconds(0.6f);
    t.stop();
    // The zoom back takes half of kRecover and the move all of it, so after 17 frames the size is
    // 5 again while x is still below 0.
    t.seconds(0.25f + burger_test::kDt);
    EXPECT_FLOAT_EQ(t.size(), 5.0f);
    EXPECT_LT(t.x(), 0.0f);
    t.seconds(0.25f);
    EXPECT_FLOAT_EQ(t.x(), 0.0f);
    EXPECT_FALSE(t.focus->FocusMoveTweener.has_value());
}

TEST(BurgerCamera, ANewChargeDuringARecoveryZoomsInFromWhereItStopped) {
    Cam t;
    t.frames(1);
    t.charge(0.4f);
    t.seconds(0.6f);
    t.stop();
    // 8 frames are half of the 0.25 s zoom back, so the new charge finds the size between 4 and 5.
    t.seconds(0.125f);
    t.charge(0.4f);
    t.frames(1);
    const float from = t.size();
    EXPECT_GT(from, 4.0f);
    EXPECT_LT(from, 5.0f);
    t.seconds(0.5f);
    // The goal is one unit below the size at the new charge, so it lies between 3 and 4 and is not
    // a fixed 4.
    EXPECT_NEAR(t.size(), from - 1.0f, 1e-4f);
}

TEST(BurgerCamera, AnOverChargedHoldLeavesTheViewAlone) {
    Cam t;
    t.frames(1);
    // isCharging is true as in the other tests; the negative time left is what keeps the focus
    // from starting.
    t.charge(-0.1f);
    t.seconds(1.0f);
    EXPECT_FLOAT_EQ(t.size(), 5.0f);
    EXPECT_FLOAT_EQ(t.x(), 0.0f);
    EXPECT_FALSE(t.focus->FocusMoveTweener.has_value());
}

TEST(BurgerCamera, OnlyXIsBroughtBack) {
    Cam t;
    // Impact dips write y, so a focus that also reset y would fight them.
    t.target->setPosition({0, 0.5f, 0});
    t.seconds(1.0f);
    EXPECT_FLOAT_EQ(t.target->position().y, 0.5f);
}

TEST(BurgerCamera, EachImpactDipsDownAndBack) {
    Cam t;
    t.frames(1);
    t.shake->shake();
    float lowest = 0.0f;
    // Ten frames are about 0.16 s, enough for one of them to land on the lowest point.
    for (int i = 0; i < 10; ++i) {
        t.frames(1);
        lowest = std::min(lowest, t.target->position().y);
    }
    EXPECT_FLOAT_EQ(lowest, -0.08f);
    t.seconds(0.2f);
    EXPECT_FLOAT_EQ(t.target->position().y, 0.0f);
    // Overlapping dips each write the height; both end back at 0.
    t.shake->shake();
    t.frames(3);
    t.shake->shake();
    t.frames(3);
    EXPECT_LT(t.target->position().y, -0.02f);
    t.seconds(0.4f);
    EXPECT_FLOAT_EQ(t.target->position().y, 0.0f);
}

TEST(BurgerCamera, AServePunchesTheLensAndReturnsToItsFirstSize) {
    Cam t;
    t.focus->setEnabled(false);  // its recovery zoom would run beside the punch
    t.frames(1);
    t.shake->ScaleDown();
    // duration covers one direction: 16 frames down to 4.5, then 16 back to 5.
    t.seconds(0.25f);
    EXPECT_FLOAT_EQ(t.size(), 4.5f);
    t.seconds(0.25f);
    EXPECT_FLOAT_EQ(t.size(), 5.0f);
}

TEST(BurgerCamera, MissingPartsAreLoggedNotFatal) {
    Cam t;
    t.focus->LookAtObject = {};
    t.shake->CameraFollower = {};
    t.frames(1);
    t.charge(0.4f);
    t.seconds(0.5f);
    t.shake->shake();
    // The zoom needs only the lens, so it still runs from 5 to 4 with no target to move.
    EXPECT_FLOAT_EQ(t.size(), 4.0f);
    EXPECT_FALSE(t.warnings().empty());
}

}  // namespace
