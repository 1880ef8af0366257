/*
 * Sends mouse and touch events through whole world frames and checks which pointer callbacks reach
 * which object. Input is posted to RawInput in screen pixels, the frame hands it on, and an Events
 * component lists the calls in order. Targets are either physics colliders seen through the camera
 * or a Panel registered with the router. Screen positions rest on the screen size and camera set
 * in SetUp().
 */
#include "PhysicsFixture.h"
#include "engine/input/RawInput.h"
#include "engine/render/Camera.h"

using namespace physics_test;

namespace {

struct Events : Component {
    std::vector<std::string> seen;
    void onPointerEnter(const PointerEvent&) override { seen.push_back("enter"); }
    void onPointerExit(const PointerEvent&) override { seen.push_back("exit"); }
    void onPointerDown(const PointerEvent&) override { seen.push_back("down"); }
    void onPointerUp(const PointerEvent&) override { seen.push_back("up"); }
    void onPointerClick(const PointerEvent&) override { seen.push_back("click"); }
};

// An interface panel covering a screen rectangle.
struct Panel : PointerHitProvider {
    Rect area;
    ObjectRef target;
    std::optional<PointerHit> hitTest(World&, Vec2 p) override {
        if (target && area.contains(p)) return PointerHit{target, {}};
        return std::nullopt;
    }
};

using Seen = std::vector<std::string>;

}  // namespace

class WorldPointer : public PhysicsFixture {
protected:
    RawInput& raw = RawInput::of(w);
    ObjectRef camera = w.createObject("camera");
    void SetUp() override {
        // Half the view height: 10 units over 720 pixels give the 72 used by screen().
        camera->addComponent<Camera>()->orthographicSize = 5.0f;
        raw.setScreenSize({1280, 720});
    }
    // 72 pixels per world unit, (0, 0) in the middle of the screen.
    static Vec2 screen(Vec2 world) { return {640 + world.x * 72, 360 - world.y * 72}; }
    void mouse(Vec2 world, bool down) {
        raw.post(raw::MouseButtonEvent{MouseButton::Left, down, screen(world)});
        w.frame(0.016f);
    }
};

TEST_F(WorldPointer, PressAndReleaseOnTheSameColliderIsAClick) {
    ObjectRef a = circle("a", {-2, 0}, 0.5f, RigidbodyType2D::Static);
    auto ea = a->addComponent<Events>();
    // Both points lie inside the circle, 0.22 and 0.1 from its centre, so moving between them
    // still counts as a click.
    mouse({-2.2f, 0.1f}, true);
    mouse({-1.9f, 0}, false);
    EXPECT_EQ(ea->seen, (Seen{"enter", "down", "up", "click"}));
}

TEST_F(WorldPointer, PressOnOneAndReleaseOverAnotherIsNoClick) {
    ObjectRef a = circle("a", {-2, 0}, 0.5f);
    ObjectRef b = box("b", {2, 0}, {1, 1}, true);  // triggers take the pointer too
    physics.setGravity({0, 0});
    auto ea = a->addComponent<Events>();
    auto eb = b->addComponent<Events>();
    mouse({-2, 0}, true);
    mouse({2, 0}, false);
    // The pressed object still gets the release after the pointer has left it; the one under the
    // pointer gets neither up nor click.
    EXPECT_EQ(ea->seen, (Seen{"enter", "down", "exit", "up"}));
    EXPECT_EQ(eb->seen, (Seen{"enter"}));
}

TEST_F(WorldPointer, AnInterfaceElementAboveAnObjectTakesThePress) {
    ObjectRef a = circle("a", {0, 0}, 1.0f, RigidbodyType2D::Static);
    auto ea = a->addComponent<Events>();
    ObjectRef button = w.createObject("button");
    auto eb = button->addComponent<Events>();
    Panel panel;
    // Covers 600 to 680 across and 320 to 400 down; the world origin lands at (640, 360), inside
    // it.
    panel.area = Rect{600, 320, 80, 80};
    panel.target = button;
    PointerRouter::of(w).addProvider(&panel, PointerRouter::kInterfacePriority);
    mouse({0, 0}, true);
    mouse({0, 0}, false);
    EXPECT_EQ(eb->seen, (Seen{"enter", "down", "up", "click"}));
    EXPECT_TRUE(ea->seen.empty());
    // Beside the panel the world gets it.
    mouse({0.9f, 0}, true);
    // x = 0.9 maps to pixel 704.8, right of the panel but within the circle's radius of 1.
    EXPECT_EQ(ea->seen, (Seen{"enter", "down"}));
    // The panel is local and dies before the fixture's world, so the router must let go of its
    // pointer here.
    PointerRouter::of(w).removeProvider(&panel);
}

TEST_F(WorldPointer, TheTopmostColliderAndAMovedOneAreFound) {
    ObjectRef low = box("low", {0, 0}, {2, 2});
    ObjectRef high = box("high", {0, 0}, {2, 2});
    high->setPosition({0, 0, 1});
    auto el = low->addComponent<Events>();
    auto eh = high->addComponent<Events>();
    raw.post(raw::TouchEvent{7, raw::TouchEvent::Phase::Down, screen({0.5f, 0.5f})});
    raw.post(raw::TouchEvent{7, raw::TouchEvent::Phase::Up, screen({0.5f, 0.5f})});
    w.frame(0.016f);
    // A lifted finger also leaves, unlike the mouse, which stays over its object after a release.
    EXPECT_EQ(eh->seen, (Seen{"enter", "down", "up", "click", "exit"}));
    EXPECT_TRUE(el->seen.empty());

    // Moved by code in the last frame: the press finds it where it is now.
    high->setPosition({4, 0, 1});
    mouse({4, 0}, true);
    EXPECT_EQ(eh->seen.back(), "down");
    // No camera, no world hits.
    camera->setActive(false);
    mouse({4, 0}, false);
    EXPECT_EQ(eh->seen.back(), "up");
    // The one click is from the touch: without a camera the release finds no object under it.
    EXPECT_EQ(std::count(eh->seen.begin(), eh->seen.end(), "click"), 1);
}

TEST_F(WorldPointer, PressingDestroysTheObjectSafely) {
    struct Popper : Component {
        int presses = 0;
        void onPointerDown(const PointerEvent&) override {
            ++presses;
            world().destroy(object());
        }
    };
    ObjectRef a = circle("a", {0, 0}, 0.5f);
    auto pop = a->addComponent<Popper>();
    // All three are queued before a single frame, so the release and second press come after a
    // handler that destroys the target.
    raw.post(raw::MouseButtonEvent{MouseButton::Left, true, screen({0, 0})});
    raw.post(raw::MouseButtonEvent{MouseButton::Left, false, screen({0, 0})});
    raw.post(raw::MouseButtonEvent{MouseButton::Left, true, screen({0, 0})});
    w.frame(0.016f);
    EXPECT_FALSE(a);
    EXPECT_EQ(physics.bodyCount(), 0u);
    mouse({0, 0}, false);
    (void)pop;
}
