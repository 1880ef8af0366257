/*
 * Tests how the pointer router turns mouse and touch input into enter, exit, down, up and click
 * callbacks. Two rectangle providers play the world and the interface, and a component on each
 * object records what reaches it. The tests post events, run a frame so that the router handles
 * them, and compare the recorded order.
 */
#include <gtest/gtest.h>

#include "engine/input/Pointer.h"

using namespace engine;

namespace {

// Objects occupy screen rectangles; later entries lie on top.
struct RectProvider : PointerHitProvider {
    std::vector<std::pair<Rect, ObjectRef>> rects;
    // Walks backwards so that the last entry containing the point wins. An entry whose object is
    // gone is skipped, which lets one below it be hit.
    std::optional<PointerHit> hitTest(World&, Vec2 p) override {
        for (auto it = rects.rbegin(); it != rects.rend(); ++it) {
            if (it->first.contains(p) && it->second) return PointerHit{it->second, Vec3{p.x, p.y, 0}};
        }
        return std::nullopt;
    }
};

struct Events : Component {
    std::vector<std::string> seen;
    void onPointerEnter(const PointerEvent&) override { seen.push_back("enter"); }
    void onPointerExit(const PointerEvent&) override { seen.push_back("exit"); }
    void onPointerDown(const PointerEvent&) override { seen.push_back("down"); }
    void onPointerUp(const PointerEvent&) override { seen.push_back("up"); }
    void onPointerClick(const PointerEvent&) override { seen.push_back("click"); }
};

// Object a covers x from 0 to 10 and b covers x from 20 to 30, so {5, 5} hits a and {25, 5} hits
// b. The interface provider has no rectangles until a test fills it.
struct Fixture {
    World w;
    RawInput& raw = RawInput::of(w);
    PointerRouter& router = PointerRouter::of(w);
    RectProvider worldRects;
    RectProvider uiRects;
    ObjectRef a = w.createObject("a");
    ObjectRef b = w.createObject("b");
    Ref<Events> ea = a->addComponent<Events>();
    Ref<Events> eb = b->addComponent<Events>();
    Fixture() {
        worldRects.rects = {{Rect{0, 0, 10, 10}, a}, {Rect{20, 0, 10, 10}, b}};
        router.addProvider(&worldRects, PointerRouter::kWorldPriority);
        router.addProvider(&uiRects, PointerRouter::kInterfacePriority);
    }
    void mouse(Vec2 p, bool down) {
        raw.post(raw::MouseButtonEvent{MouseButton::Left, down, p});
        w.frame(0.016f);
    }
};

using Seen = std::vector<std::string>;

}  // namespace

TEST(PointerRouter, PressAndReleaseOverTheSameObjectIsAClick) {
    Fixture f;
    f.mouse({5, 5}, true);
    f.mouse({6, 6}, false);
    EXPECT_EQ(f.ea->seen, (Seen{"enter", "down", "up", "click"}));
    EXPECT_TRUE(f.eb->seen.empty());
}

TEST(PointerRouter, PressOnOneReleaseOverAnotherIsNoClick) {
    Fixture f;
    f.mouse({5, 5}, true);
    f.mouse({25, 5}, false);
    // The up goes to the object that was pressed, although the pointer has already left it. The
    // object under the release gets just the enter.
    EXPECT_EQ(f.ea->seen, (Seen{"enter", "down", "exit", "up"}));
    EXPECT_EQ(f.eb->seen, (Seen{"enter"}));
}

TEST(PointerRouter, InterfaceAboveTheWorldTakesThePress) {
    Fixture f;
    ObjectRef panel = f.w.createObject("panel");
    auto ep = panel->addComponent<Events>();
    // The panel overlaps a at {5, 5}. The interface wins there, and a does not even get an enter.
    f.uiRects.rects = {{Rect{0, 0, 8, 8}, panel}};
    f.mouse({5, 5}, true);
    f.mouse({5, 5}, false);
    EXPECT_EQ(ep->seen, (Seen{"enter", "down", "up", "click"}));
    EXPECT_TRUE(f.ea->seen.empty());
}

TEST(PointerRouter, TouchesAreTheirOwnPointersAndATapInOneFrameClicks) {
    Fixture f;
    f.raw.post(raw::TouchEvent{1, raw::TouchEvent::Phase::Down, {25, 5}});
    f.raw.post(raw::TouchEvent{1, raw::TouchEvent::Phase::Up, {25, 5}});
    f.raw.post(raw::TouchEvent{2, raw::TouchEvent::Phase::Down, {5, 5}});
    f.w.frame(0.016f);
    // A lifted finger no longer points at anything, so an exit follows the click. Touch 2 is still
    // down on a, which therefore has no up yet.
    EXPECT_EQ(f.eb->seen, (Seen{"enter", "down", "up", "click", "exit"}));
    EXPECT_EQ(f.ea->seen, (Seen{"enter", "down"}));
}

TEST(PointerRouter, TargetDestroyedWhilePressedIsSafe) {
    Fixture f;
    f.mouse({5, 5}, true);
    // Destroyed between press and release, so the release has no pressed object left to go to, and
    // b must not receive it instead.
    f.w.destroy(f.a);
    f.w.frame(0.016f);
    f.mouse({5, 5}, false);
    EXPECT_FALSE(f.a);
    EXPECT_TRUE(f.eb->seen.empty());
}
