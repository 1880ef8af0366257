/*
 * Checks how the pan turns presses into tilting, flinging, serving and discarding, by running a
 * small world frame by frame. The fixture wires a pan to a strength bar, a camera shake, a bun
 * spawner and one bun, with short round timings so that expected values can be worked out in
 * frames. Tests call press and release directly, apart from the last, which posts raw key events.
 * How long a press lasts decides the tilt and fling, while the spacing between presses decides the
 * click count that leads to a serve or a discard.
 */
#include <gtest/gtest.h>

#include "Bread/Bottom/CompareWithFoodOrder.h"
#include "Bread/Bottom/Y1DeleteHumburger.h"
#include "Bread/Bottom/Y1DeliverFood.h"
#include "BurgerTestSupport.h"
#include "Camera/ShakeCamera.h"
#include "Y1GenerateBottum.h"
#include "Y1PlayerControllor.h"
#include "Y1StrengthSlider.h"
#include "engine/input/InputActionSystem.h"
#include "engine/input/RawInput.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/VirtualCamera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"

using namespace engine;
using namespace kinesis::burger;
using burger_test::kDt;

namespace {

// Frame counts in this file assume a step of 1/64 s. These timings are exact multiples of it, so a
// test can stand one frame before or after a limit without rounding trouble.
constexpr float kInterval = 0.25f;  // 16 frames
constexpr float kMaxCharge = 0.5f;  // 32 frames
constexpr float kChargeSpeed = 128.0f;
constexpr float kSpeed = 200.0f;

struct Pan : burger_test::Fixture {
    RawInput& raw = RawInput::of(world);
    InputActionSystem& input = InputActionSystem::of(world);
    Ref<Y1PlayerControllor> pan;
    Ref<Rigidbody2D> body;
    Ref<Y1StrengthSlider> bar;
    Ref<ui::CanvasGroup> barGroup;
    Ref<ui::Slider> slider;
    Ref<VirtualCamera> lens;
    Ref<Y1GenerateBottum> spawner;
    ObjectRef bun;

    Pan() {
        // Without gravity, and with the kinematic body below, the angular velocity a test reads
        // comes from the pan alone.
        Physics2D::of(world).setGravity({0, 0});
        World::BuildScope scope(world);
        ObjectRef barObject = world.createObject("Bar");
        barGroup = barObject->addComponent<ui::CanvasGroup>();
        barGroup->setAlpha(0.0f);
        slider = barObject->addComponent<ui::Slider>();
        bar = barObject->addComponent<Y1StrengthSlider>();
        bar->SlideSpeed = 0.5f;
        bar->WaitTime = 0.5f;
        ObjectRef cam = world.createObject("Cam");
        lens = cam->addComponent<VirtualCamera>();
        auto shake = cam->addComponent<ShakeCamera>();
        shake->size = 4.0f;
        shake->duration = 0.25f;
        spawner = world.createObject("Spawner")->addComponent<Y1GenerateBottum>();
        ObjectRef p = world.createObject("Pan");
        body = p->addComponent<Rigidbody2D>();
        body->setBodyType(RigidbodyType2D::Kinematic);
        p->addComponent<AudioSource>();
        pan = p->addComponent<Y1PlayerControllor>();
        pan->strengthSlider = bar;
        pan->shakeCamera = shake;
        pan->generateBottum = spawner;
        pan->chargeSpeed = kChargeSpeed;
        pan->MaxTimeInterval = kInterval;
        pan->MaxChargeTime = kMaxCharge;
        pan->SpeedMultiplier = kSpeed;
        pan->_panRecoverTime = 0.25f;
        // This comes last because newBun hands out the spawner and writes to the pan, so both must
        // exist by then.
        bun = newBun();
    }

    // Repoints the pan at the new bun without destroying the old one, which lets a test hold both
    // and check which of them was acted on.
    ObjectRef newBun() {
        ObjectRef b = world.createObject("Bun");
        b->addComponent<CompareWithFoodOrder>();
        b->addComponent<Y1DeliverFood>()->generateBottum = spawner;
        b->addComponent<Y1DeleteHumburger>()->generateBottum = spawner;
        pan->NewBreadBottom = b;
        return b;
    }
    bool served(ObjectRef b) const { return b->getComponent<Y1DeliverFood>()->delivering(); }
    bool sinking(ObjectRef b) const { return b->getComponent<Y1DeleteHumburger>()->sinking(); }
    // A press held for `held` frames, then `gap` frames after the release.
    void tap(int held, int gap) {
        // Two taps in a row have their presses held + gap frames apart, and that sum is what
        // counts against the interval. For example, tap(2, 2) puts the next press 4 frames later,
        // while tap(2, 14) puts it 16 frames later, exactly kInterval.
        pan->press();
        frames(held);
        pan->release();
        frames(gap);
    }
};

TEST(BurgerPan, TheTargetFrameRateIs60FromThePansCreation) {
    Pan t;
    EXPECT_EQ(t.world.time().targetFrameRate, 60);
}

TEST(BurgerPan, ATapNeitherTiltsNorShowsTheBarButStillFlings) {
    Pan t;
    t.frames(2);
    t.pan->press();
    // Eight frames are 0.125 s, half the delay before tilting starts, so this press ends as a tap.
    t.frames(8);
    EXPECT_FALSE(t.pan->isCharging);
    EXPECT_FLOAT_EQ(t.body->angularVelocity(), 0.0f);
    t.pan->release();
    t.frames(1);
    // The fling is 200 × 8 / 64 = 25, with a positive sign, while tilting turns the pan the
    // negative way.
    EXPECT_FLOAT_EQ(t.body->angularVelocity(), kSpeed * 8 * kDt);  // strength: the tap's length
    EXPECT_FLOAT_EQ(t.barGroup->alpha(), 0.0f);
    // The release phase lasts a quarter of the strength: two frames here.
    t.frames(1);
    EXPECT_NE(t.body->angularVelocity(), 0.0f);
    t.frames(1);
    EXPECT_FLOAT_EQ(t.body->angularVelocity(), 0.0f);
    // This outlasts the 0.25 s recovery time, so the pan must be level again.
    t.seconds(0.4f);
    EXPECT_NEAR(t.pan->gameObject().eulerAngles().z, 0.0f, 1e-3f);
}

TEST(BurgerPan, TiltingSpeedsUpAfterTheDelayAndShowsTheBar) {
    Pan t;
    t.frames(2);
    t.pan->press();
    // One frame short of the 16-frame delay, so charging must not have begun.
    t.frames(15);
    EXPECT_FALSE(t.pan->isCharging);
    t.frames(8);
    EXPECT_TRUE(t.pan->isCharging);
    // After 23 frames in all, frames 16 to 23 have tilted, which makes eight steps: -128 × 8 / 64
    // = -16.
    EXPECT_NEAR(t.body->angularVelocity(), -kChargeSpeed * 8 * kDt, 1e-3f);
    EXPECT_FLOAT_EQ(t.barGroup->alpha(), 1.0f);
    EXPECT_GT(t.slider->value(), 0.0f);
}

TEST(BurgerPan, AnOverChargedHoldStopsTurningAndFlingsWithTwiceTheMaximum) {
    Pan t;
    t.frames(2);
    t.pan->press();
    // The delay, the full charge and 20 frames beyond it. ChargeTime counts down, so holding past
    // the maximum leaves it below zero.
    t.frames(16 + 32 + 20);
    EXPECT_LT(t.pan->ChargeTime, 0.0f);
    EXPECT_FLOAT_EQ(t.body->angularVelocity(), 0.0f);
    EXPECT_TRUE(t.pan->isCharging);
    const float value = t.slider->value();
    t.frames(2);
    EXPECT_GT(t.slider->value(), value);  // the bar keeps filling
    t.pan->release();
    t.frames(1);
    // Strength is capped at twice the maximum charge, here 1.0, giving 200. The release also puts
    // ChargeTime back to its full value, ready for the next hold.
    EXPECT_FLOAT_EQ(t.body->angularVelocity(), kSpeed * 2 * kMaxCharge);
    EXPECT_FLOAT_EQ(t.pan->ChargeTime, kMaxCharge);
    // The bar's WaitTime of 0.5 s, plus a small margin for the hide to finish.
    t.seconds(0.5f + 0.1f);
    EXPECT_FLOAT_EQ(t.barGroup->alpha(), 0.0f);
}

TEST(BurgerPan, ADoublePressServesOnceAfterTheWait) {
    Pan t;
    t.frames(20);
    t.tap(2, 2);
    t.tap(2, 1);
    // The second press came 4 frames after the first, so it counts as quick. The count alone does
    // not serve: a check is now waiting to see whether a third press follows.
    ASSERT_EQ(t.pan->_clickCount, 2);
    EXPECT_TRUE(t.pan->serveCheckPending());
    // This makes 15 frames since the second press, one short of the interval. The next eight
    // frames carry the wait past its end.
    t.frames(12);
    EXPECT_FALSE(t.served(t.bun));
    t.frames(8);
    EXPECT_TRUE(t.served(t.bun));
    EXPECT_TRUE(t.spawner->StopGenerateFood);
    // The count rests at 1, not 0, once a serve or a discard has been dealt with.
    EXPECT_EQ(t.pan->_clickCount, 1);
    EXPECT_FALSE(t.sinking(t.bun));
    t.frames(4);
    EXPECT_LT(t.lens->lens.orthographicSize, 5.0f);  // the zoom punch
}

TEST(BurgerPan, ATriplePressDiscardsInTheNextFrameAndDoesNotServe) {
    Pan t;
    t.frames(20);
    t.tap(2, 2);
    t.tap(2, 1);
    t.pan->press();
    EXPECT_EQ(t.pan->_clickCount, 3);
    // A discard needs no wait, since a third press already settles what the player meant. One
    // frame is enough to act on it.
    t.frames(1);
    EXPECT_TRUE(t.sinking(t.bun));
    EXPECT_EQ(t.pan->_clickCount, 1);
    t.pan->release();
    // Twice the interval, so a serve left pending by the second press would have shown by now.
    t.seconds(0.5f);
    EXPECT_FALSE(t.served(t.bun));
    EXPECT_EQ(t.pan->_clickCount, 1);
}

TEST(BurgerPan, PressesThatFarApartAreNotCounted) {
    Pan t;
    t.frames(20);
    t.tap(2, 14);  // the next press comes exactly one interval later
    t.tap(2, 30);
    EXPECT_EQ(t.pan->_clickCount, 1);
    EXPECT_FALSE(t.served(t.bun));
    // A late third press leaves the double press to be served.
    t.tap(2, 2);
    // The second press is 4 frames after the first and makes a double. The third comes 16 frames
    // after the second, too late to turn it into a triple.
    t.tap(2, 14);
    t.tap(2, 20);
    EXPECT_TRUE(t.served(t.bun));
    EXPECT_FALSE(t.sinking(t.bun));
}

TEST(BurgerPan, ADoublePressWhileHeldWaitsForTheNextBun) {
    Pan t;
    t.frames(20);
    // Set by hand to imitate a serve in progress. While it is set, presses are still counted but
    // no check starts, so the count stays at 2.
    t.spawner->StopGenerateFood = true;
    t.tap(2, 2);
    t.tap(2, 30);
    EXPECT_EQ(t.pan->_clickCount, 2);
    EXPECT_FALSE(t.pan->serveCheckPending());
    ObjectRef next = t.newBun();
    t.spawner->StopGenerateFood = false;
    // The first frame after the hold ends picks up the stored count and starts the wait, which
    // then acts on the bun the pan points at by that time.
    t.frames(1);
    EXPECT_TRUE(t.pan->serveCheckPending());
    t.seconds(kInterval + 0.05f);
    EXPECT_TRUE(t.served(next));
    EXPECT_FALSE(t.served(t.bun));
}

TEST(BurgerPan, FourQuickPressesWhileHeldReturnTheCountToOne) {
    Pan t;
    t.frames(20);
    t.spawner->StopGenerateFood = true;
    for (int i = 0; i < 4; ++i) t.tap(2, 2);
    EXPECT_EQ(t.pan->_clickCount, 4);  // the first of them was not quick after the last press
    t.spawner->StopGenerateFood = false;
    t.frames(1);
    // A count of 4 is neither a double nor a triple press, so it is dropped, and the double press
    // below must then work as usual.
    EXPECT_EQ(t.pan->_clickCount, 1);
    t.frames(20);
    t.tap(2, 2);
    t.tap(2, 24);
    EXPECT_TRUE(t.served(t.bun));
}

TEST(BurgerPan, NoBunOrAGoneBunIsNeverReached) {
    Pan t;
    t.frames(20);
    t.world.destroy(t.bun);
    // Gives the destruction a frame to take effect before the pan is pressed, so the pan's
    // reference to the bun is already empty.
    t.frames(1);
    t.tap(2, 2);
    t.tap(2, 24);
    EXPECT_EQ(t.pan->_clickCount, 1);
    // A sinking bun is not discarded a second time, nor served.
    ObjectRef b = t.newBun();
    // Starts the sinking directly. The three quick presses that follow then ask for a discard of a
    // bun that is already on its way out.
    b->getComponent<Y1DeleteHumburger>()->DeleteHumburger();
    t.tap(2, 2);
    t.tap(2, 2);
    t.pan->press();
    t.frames(1);
    t.pan->release();
    t.frames(24);
    EXPECT_FALSE(t.served(b));
    EXPECT_EQ(t.pan->_clickCount, 1);
    EXPECT_FALSE(t.infos().empty());
}

TEST(BurgerPan, ANewChargeBeforeTheHideEmptiesTheBarAndShowsItAgain) {
    Pan t;
    t.frames(2);
    // Held for 40 frames: 16 of delay, then tilting, so the bar has filled. Four frames after the
    // release, the 32-frame wait before hiding is still running.
    t.tap(40, 4);
    ASSERT_TRUE(t.bar->HideCoroutine.has_value());
    EXPECT_FLOAT_EQ(t.barGroup->alpha(), 1.0f);
    const float filled = t.slider->value();
    EXPECT_GT(filled, 0.0f);
    t.pan->press();
    // Just past the 16-frame delay. Only 21 frames have gone by since the release, so the hide
    // cannot have run out by itself: the new charge must have cancelled it.
    t.frames(17);
    EXPECT_FALSE(t.bar->HideCoroutine.has_value());
    EXPECT_FLOAT_EQ(t.barGroup->alpha(), 1.0f);
    EXPECT_LT(t.slider->value(), filled);  // started again from empty
}

TEST(BurgerPan, TheSpaceKeyDrivesThePanOnlyWhileItIsEnabled) {
    Pan t;
    t.frames(2);
    // A posted event takes effect when a frame runs, so each post is followed by a frame before
    // the pan is checked.
    t.raw.post(raw::KeyEvent{Key::Space, true});
    t.frames(1);
    EXPECT_TRUE(t.pan->StartCharge);
    t.frames(20);
    EXPECT_TRUE(t.pan->isCharging);
    t.raw.post(raw::KeyEvent{Key::Space, false});
    t.frames(1);
    EXPECT_FALSE(t.pan->StartCharge);
    EXPECT_GT(t.body->angularVelocity(), 0.0f);
    t.frames(30);
    // The key is posted again after disabling, and a disabled pan must not start a charge from it.
    t.pan->setEnabled(false);
    t.raw.post(raw::KeyEvent{Key::Space, true});
    t.frames(1);
    EXPECT_FALSE(t.pan->StartCharge);
}

}  // namespace
