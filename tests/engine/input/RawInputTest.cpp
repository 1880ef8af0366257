/*
 * Tests key names and the per-frame state that raw input builds from posted events. Posted events
 * take effect with the next frame; held keys then persist, while edges and the event list last for
 * that frame only.
 */
#include <gtest/gtest.h>

#include "engine/input/RawInput.h"

using namespace engine;

TEST(Keys, NamesRoundTripIgnoringCase) {
    EXPECT_EQ(keyFromName("w"), Key::W);
    EXPECT_EQ(keyFromName("UpArrow"), Key::UpArrow);
    EXPECT_EQ(keyFromName("1"), Key::Digit1);
    EXPECT_EQ(keyFromName("leftshift"), Key::LeftShift);
    EXPECT_EQ(keyFromName("nope"), Key::None);
    EXPECT_EQ(keyName(Key::Space), "space");
}

TEST(RawInput, EdgesLastOneFrameAndAPressReleaseInOneFrameIsSeen) {
    World w;
    RawInput& in = RawInput::of(w);
    in.post(raw::KeyEvent{Key::Space, true});
    in.post(raw::KeyEvent{Key::Space, false});
    in.post(raw::KeyEvent{Key::W, true});
    w.frame(0.016f);
    EXPECT_TRUE(in.keyPressedThisFrame(Key::Space));
    // Space is up both before and after the frame, so comparing the two states would miss the
    // press. Both edges have to come from the events themselves.
    EXPECT_TRUE(in.keyReleasedThisFrame(Key::Space));
    EXPECT_FALSE(in.keyDown(Key::Space));
    EXPECT_TRUE(in.keyDown(Key::W));
    EXPECT_EQ(in.events().size(), 3u);
    w.frame(0.016f);
    EXPECT_FALSE(in.keyPressedThisFrame(Key::W));
    EXPECT_TRUE(in.keyDown(Key::W));
    EXPECT_TRUE(in.events().empty());
}

TEST(RawInput, TouchesMouseAndPads) {
    World w;
    RawInput& in = RawInput::of(w);
    in.post(raw::TouchEvent{7, raw::TouchEvent::Phase::Down, {10, 20}});
    in.post(raw::MouseMoveEvent{{5, 5}});
    in.post(raw::MouseMoveEvent{{8, 9}});
    in.post(raw::GamepadAxisEvent{3, GamepadAxis::LeftX, 2.0f});
    w.frame(0.016f);
    ASSERT_EQ(in.touches().size(), 1u);
    EXPECT_TRUE(in.touches()[0].began);
    // The first move only sets the starting point: {8, 9} minus {5, 5} is {3, 4}.
    EXPECT_EQ(in.mouseDelta(), (Vec2{3, 4}));
    ASSERT_EQ(in.gamepads().size(), 1u);
    // The posted 2.0 is clamped to 1.0.
    EXPECT_FLOAT_EQ(in.gamepads()[0].axis(GamepadAxis::LeftX), 1.0f);

    in.post(raw::TouchEvent{7, raw::TouchEvent::Phase::Up, {11, 21}});
    w.frame(0.016f);
    // A lifted touch stays listed for one frame so that its end can be seen, and is gone in the
    // next.
    ASSERT_EQ(in.touches().size(), 1u);
    EXPECT_TRUE(in.touches()[0].ended);
    w.frame(0.016f);
    EXPECT_TRUE(in.touches().empty());
}
