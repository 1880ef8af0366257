/*
 * Drives the interface with raw mouse and touch input on a 1280 x 720 view and checks who gets the
 * click, which tint the image shows and when a layout pass runs. All but the world canvas case
 * build their buttons with makeButton, whose onClick raises the count of a Clicks component. The
 * input helpers of UiWorld post their events and then run a frame, so a press has been handled
 * before the next line reads a result. The layout case asks the router for hits directly, with no
 * frame in between, and the drawing cases read what a RecordingDevice collected.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

using namespace engine;
using uitest::UiWorld;

namespace {

// Plays the part of game code listening to a button. The count rises by one per onClick call, so a
// click delivered twice shows as plainly as one that is lost.
struct Clicks : Component {
    int count = 0;
    void onClicked() { ++count; }
};

// Keeps pointer events in the order they arrive. It overrides the component's own handlers, so
// unlike Clicks it needs no button on its object.
struct Pressed : Component {
    std::vector<std::string> seen;
    void onPointerDown(const PointerEvent&) override { seen.push_back("down"); }
    void onPointerClick(const PointerEvent&) override { seen.push_back("click"); }
};

// A button: image, button and a click counter on one object.
struct ButtonParts {
    ObjectRef object;
    Ref<ui::Button> button;
    Ref<Clicks> clicks;
};

// Places the button's centre at pos, measured from the parent's centre with y upwards; an empty
// parent means the canvas. The image is what the pointer hits and what the button tints, and the
// counter is subscribed last, once both it and the button exist.
ButtonParts makeButton(UiWorld& u, const std::string& name, Vec2 pos, Vec2 size = {100, 50},
                       ObjectRef parent = {}) {
    ButtonParts b;
    b.object = u.element(name, pos, size, parent);
    b.object->addComponent<ui::Image>();
    b.button = b.object->addComponent<ui::Button>();
    b.clicks = b.object->addComponent<Clicks>();
    b.button->onClick.add(b.clicks, &Clicks::onClicked);
    return b;
}

// Stands for the world's colliders: everything not taken by the interface lands here.
struct Everywhere : PointerHitProvider {
    ObjectRef target;
    // Answers for every point, whatever the world holds, so a press that the interface lets
    // through is sure to show up at the target.
    std::optional<PointerHit> hitTest(World&, Vec2 p) override {
        return PointerHit{target, Vec3{p.x, p.y, 0}};
    }
};

}  // namespace

TEST(InterfacePointer, PressAndReleaseOnTheButtonClicksIt) {
    UiWorld u;
    auto a = makeButton(u, "a", {-200, 0});
    u.click(u.screenOf(a.object));
    EXPECT_EQ(a.clicks->count, 1);
}

// The buttons' centres are at (440, 360) and (840, 360). Press and release each land on a button,
// but not on the same one, so neither may count.
TEST(InterfacePointer, PressOnOneReleasedOverAnotherIsNoClick) {
    UiWorld u;
    auto a = makeButton(u, "a", {-200, 0});
    auto b = makeButton(u, "b", {200, 0});
    u.mouse(u.screenOf(a.object), true);
    u.mouse(u.screenOf(b.object), false);
    EXPECT_EQ(a.clicks->count, 0);
    EXPECT_EQ(b.clicks->count, 0);
    // Nor does a release off every element count.
    u.mouse(u.screenOf(a.object), true);
    // The view's corner is far from a, which covers x 390..490 and y 335..385.
    u.mouse({5, 5}, false);
    EXPECT_EQ(a.clicks->count, 0);
}

TEST(InterfacePointer, TouchClicksLikeTheMouse) {
    UiWorld u;
    auto a = makeButton(u, "a", {0, 0});
    const Vec2 p = u.screenOf(a.object);
    u.touch(7, raw::TouchEvent::Phase::Down, p);
    // The finger lifts at (650, 365), a little away from where it landed at (640, 360) but still
    // on the button (x 590..690, y 335..385), and the tap must survive that.
    u.touch(7, raw::TouchEvent::Phase::Up, p + Vec2{10, 5});
    EXPECT_EQ(a.clicks->count, 1);
}

TEST(InterfacePointer, NonInteractableButtonTakesNoPointerClickButFiresFromCode) {
    UiWorld u;
    auto a = makeButton(u, "a", {0, 0});
    a.button->interactable = false;
    u.click(u.screenOf(a.object));
    EXPECT_EQ(a.clicks->count, 0);
    // Invoking the event calls its listeners directly; interactable holds back the pointer, not
    // the event.
    a.button->onClick.invoke();
    EXPECT_EQ(a.clicks->count, 1);
    // A group that is not interactable locks the buttons beneath it the same way.
    a.button->interactable = true;
    // The group sits on the canvas, the button's parent, so this checks that the lock reaches down
    // the tree although the button's own flag is true again.
    auto group = u.canvas->addComponent<ui::CanvasGroup>();
    group->interactable = false;
    u.click(u.screenOf(a.object));
    EXPECT_EQ(a.clicks->count, 1);
    group->interactable = true;
    u.click(u.screenOf(a.object));
    EXPECT_EQ(a.clicks->count, 2);
}

// A locked button must still swallow the press. Were it skipped in the hit test, the click would
// fall through to the object behind it in the world.
TEST(InterfacePointer, LockedButtonStillKeepsThePointerFromTheWorld) {
    UiWorld u;
    Everywhere world;
    ObjectRef ground = u.w.createObject("ground");
    auto groundEvents = ground->addComponent<Pressed>();
    world.target = ground;
    // The catch-all provider joins at world priority, behind the interface, so it gets the points
    // the interface does not claim.
    u.router.addProvider(&world, PointerRouter::kWorldPriority);
    auto a = makeButton(u, "a", {0, 0});
    a.button->interactable = false;
    u.click(u.screenOf(a.object));
    EXPECT_TRUE(groundEvents->seen.empty());
    u.click({5, 5});  // off the interface
    EXPECT_EQ(groundEvents->seen, (std::vector<std::string>{"down", "click"}));
}

TEST(InterfacePointer, TopmostElementTakesThePress) {
    UiWorld u;
    auto below = makeButton(u, "below", {0, 0}, {200, 200});
    auto above = makeButton(u, "above", {0, 0}, {100, 100});  // later sibling: drawn on top
    u.click(u.screenOf(above.object));
    EXPECT_EQ(above.clicks->count, 1);
    EXPECT_EQ(below.clicks->count, 0);
    // 80 units right of and above the centre is (720, 280): inside the lower button, which reaches
    // 100 units each way, and outside the upper one, which reaches 50.
    u.click(u.screenOf(below.object, {80, 80}));  // outside the upper one
    EXPECT_EQ(below.clicks->count, 1);
}

TEST(InterfacePointer, ClickOnAButtonsLabelReachesTheButton) {
    UiWorld u;
    auto a = makeButton(u, "a", {0, 0}, {200, 80});
    ObjectRef text = u.element("text", {0, 0}, {200, 80}, a.object);
    // Being a raycast target lets the label itself be hit. It covers the whole button, so the
    // click has to pass from the label up to its parent.
    text->addComponent<ui::Label>()->raycastTarget = true;
    u.click(u.screenOf(text));
    EXPECT_EQ(a.clicks->count, 1);
}

TEST(InterfacePointer, GroupThatDoesNotBlockLetsThePointerThrough) {
    UiWorld u;
    auto below = makeButton(u, "below", {0, 0}, {200, 200});
    // Created after the button and therefore above it. It has an image but no button, which shows
    // that a plain graphic is enough to stop the pointer.
    ObjectRef overlay = u.element("overlay", {0, 0}, {400, 400});
    overlay->addComponent<ui::Image>();
    auto group = overlay->addComponent<ui::CanvasGroup>();
    u.click(u.screenOf(below.object));
    EXPECT_EQ(below.clicks->count, 0);  // the overlay covers it
    group->blocksPointer = false;
    u.click(u.screenOf(below.object));
    EXPECT_EQ(below.clicks->count, 1);
}

TEST(InterfacePointer, InactiveAndNonTargetGraphicsAreIgnored) {
    UiWorld u;
    auto below = makeButton(u, "below", {0, 0}, {200, 200});
    ObjectRef cover = u.element("cover", {0, 0}, {400, 400});
    auto img = cover->addComponent<ui::Image>();
    img->raycastTarget = false;
    u.click(u.screenOf(below.object));
    EXPECT_EQ(below.clicks->count, 1);
    // Made a target again, so that being inactive is the one reason left for the next click to get
    // through.
    img->raycastTarget = true;
    cover->setActive(false);
    u.click(u.screenOf(below.object));
    EXPECT_EQ(below.clicks->count, 2);
}

TEST(InterfacePointer, PressTintsTheButtonAndDisabledTintsIt) {
    UiWorld u;
    auto a = makeButton(u, "a", {0, 0});
    auto img = a.object->getComponent<ui::Image>();
    const Vec2 p = u.screenOf(a.object);
    u.mouse(p, true);
    EXPECT_EQ(img->stateTint(), a.button->colors.pressed);
    u.mouse(p, false);
    // The pointer still rests on the button after the release, so the tint goes back to
    // highlighted, not to normal.
    EXPECT_EQ(img->stateTint(), a.button->colors.highlighted);
    a.button->interactable = false;
    // Setting interactable is a plain write to a field; the tint is compared after a frame and a
    // layout have had the chance to pick it up.
    u.w.frame(1.0f / 60.0f);
    u.ui.layout();
    EXPECT_EQ(img->stateTint(), a.button->colors.disabled);

    // A group that takes input away, on the button itself (after it), on the
    // canvas, or on an object above the canvas, tints it disabled.
    a.button->interactable = true;
    ObjectRef holder = u.w.createObject("holder");
    u.canvas->setParent(holder);
    // Each round first expects the highlighted tint, which proves that the group of the round
    // before no longer counts, and then expects a new group to tint the button disabled after a
    // layout alone.
    for (ObjectRef on : {a.object, u.canvas, holder}) {
        SCOPED_TRACE(on->name());
        u.ui.layout();
        EXPECT_EQ(img->stateTint(), a.button->colors.highlighted);
        auto group = on->addComponent<ui::CanvasGroup>();
        group->interactable = false;
        u.ui.layout();
        EXPECT_EQ(img->stateTint(), a.button->colors.disabled);
        group->setEnabled(false);
    }
}

TEST(InterfacePointer, WorldCanvasIsHitAndDrawnThroughTheCamera) {
    UiWorld u;
    // 5 units of half height over 720 pixels: 72 pixels per unit.
    ObjectRef cam = u.w.createObject("camera");
    cam->setPosition({0, 0, -10});
    cam->addComponent<Camera>()->orthographicSize = 5;
    ObjectRef canvas = u.w.createObject("world canvas");
    canvas->setPosition({2, 1, 0});
    // Turns the 200 x 100 layout units into 2 x 1 world units, which is 144 x 72 pixels here.
    canvas->setLocalScale({0.01f, 0.01f, 1});
    canvas->addComponent<ui::RectLayout>()->setSizeDelta({200, 100});
    canvas->addComponent<ui::Canvas>()->mode = ui::Canvas::Mode::World;
    ObjectRef b = u.w.createObject("bubble", canvas);
    // Anchors at opposite corners with no extra size stretch the element over the whole canvas, so
    // the canvas's bounds are also the button's.
    b->addComponent<ui::RectLayout>()->set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    b->addComponent<ui::Image>();
    auto button = b->addComponent<ui::Button>();
    auto clicks = b->addComponent<Clicks>();
    button->onClick.add(clicks, &Clicks::onClicked);

    // The canvas, 2 x 1 units about (2, 1), covers pixels 712..856 by 252..324.
    u.click({780, 290});
    EXPECT_EQ(clicks->count, 1);
    u.click({700, 290});  // just left of it
    EXPECT_EQ(clicks->count, 1);
    // 640 + 2 * 72 = 784: the canvas's centre is two units right of the camera.
    EXPECT_NEAR(u.screenOf(b).x, 784.0f, 1e-2f);

    uitest::RecordingDevice dev;
    u.ui.draw(dev);
    ASSERT_EQ(dev.draws.size(), 1u);
    const Rect drawn = uitest::bounds(dev.draws[0]);
    EXPECT_NEAR(drawn.x, 712.0f, 0.5f);
    EXPECT_NEAR(drawn.y, 252.0f, 0.5f);
    EXPECT_NEAR(drawn.width, 144.0f, 0.5f);
    EXPECT_NEAR(drawn.height, 72.0f, 0.5f);
}

TEST(UiPointer, PointerEventsLayOutOnlyAfterAChangeAndSeeIt) {
    UiWorld u;
    ObjectRef panel = u.element("panel", {0, 0}, {400, 200});
    ButtonParts b = makeButton(u, "button", {0, 0}, {100, 50}, panel);
    auto layout = b.object->getComponent<ui::RectLayout>();
    // Anchor and pivot both at the right edge pin the button to the panel's right side, so
    // resizing the panel moves it. The panel spans x 440..840, the button 740..840.
    layout->set({1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {0, 0}, {100, 50});
    // Runs no frame, so the hit test itself has to bring the layout up to date.
    auto hitName = [&](Vec2 p) -> std::string {
        auto hit = u.router.hitTest(u.w, p);
        return hit && hit->target ? hit->target->name() : std::string("none");
    };
    EXPECT_EQ(hitName({790, 360}), "button");  // x 740..840 on a 1280x720 view

    // Pointer events over an interface that did not change lay nothing out.
    const std::uint64_t passes = u.ui.layoutPasses();
    // The points run from x 700 to 790 at y 300, above the button's top edge at 335; the panel has
    // no graphic to be hit.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(hitName({700.0f + static_cast<float>(i) * 10.0f, 300}), "none");
    EXPECT_EQ(u.ui.layoutPasses(), passes);

    struct Case {
        const char* what;
        std::function<void()> change;
        Vec2 at;
        std::string seen;
        // Where the button was hit before the change. It must now give "none", unless it equals
        // at, in which case there is no second place to check.
        Vec2 formerly;
    };
    auto* canvas = u.canvas->getComponent<ui::Canvas>().get();
    // The cases build on one another, so their order matters. Widening the panel to 600 moves the
    // button to x 840..940, and the new pivot to 940..1040. Halving the view halves the distance
    // from the centre: 320 + 0.5 * (300..400) gives 470..520. A reference resolution equal to the
    // view brings the scale back to 1, giving 620..720.
    const std::vector<Case> cases = {
        {"the panel's size",
         [&] {
             panel->getComponent<ui::RectLayout>()->setSizeDelta({600, 200});
         },
         {890, 360},
         "button",
         {790, 360}},
        {"the button's pivot",
         [&] {
             layout->setPivot({0, 0.5f});
         },
         {990, 360},
         "button",
         {890, 360}},
        {"the panel made inactive", [&] { panel->setActive(false); }, {990, 360}, "none", {990, 360}},
        {"the panel active again", [&] { panel->setActive(true); }, {990, 360}, "button", {890, 360}},
        // Half the view: the canvas scales by 0.5 about the view's centre.
        {"the view size",
         [&] {
             u.raw.setScreenSize({640, 360});
         },
         {495, 180},
         "button",
         {990, 360}},
        {"the canvas's reference resolution",
         [&] {
             canvas->referenceResolution = {640, 360};
         },
         {630, 180},
         "button",
         {495, 180}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uint64_t before = u.ui.layoutPasses();
        c.change();
        EXPECT_EQ(hitName(c.at), c.seen);
        if (c.formerly != c.at) {
            EXPECT_EQ(hitName(c.formerly), "none");
        }
        EXPECT_EQ(hitName(c.at), c.seen);
        // Three or so hit tests follow the change, yet exactly one pass may run: the first sees
        // the change and the others reuse its result.
        EXPECT_EQ(u.ui.layoutPasses(), before + 1);
    }
}

// A button clear at rest draws nothing, yet takes the pointer: hover and
// press still show their tints and the click lands.
TEST(InterfacePointer, AClearButtonDrawsNothingButTakesPressesAndShowsItsTints) {
    UiWorld u;
    uitest::RecordingDevice dev;
    auto a = makeButton(u, "a", {0, 0});
    a.button->colors.normal = Color::clear();
    a.button->colors.highlighted = Color{1, 1, 1, 0.1f};
    a.button->colors.pressed = Color{1, 1, 1, 0.2f};
    // The colours were written straight into the fields, so the image has to be given its new
    // resting tint before the first draw.
    a.button->refreshTint();
    u.ui.draw(dev);
    EXPECT_TRUE(dev.draws.empty());

    const Vec2 p = u.screenOf(a.object);
    u.mouse(p, true);
    // The device appends to its list, so it is emptied to make the first entry belong to this
    // draw.
    dev.draws.clear();
    u.ui.draw(dev);
    ASSERT_FALSE(dev.draws.empty());
    EXPECT_FLOAT_EQ(dev.draws[0].vertices.at(0).color.a, 0.2f);
    u.mouse(p, false);
    EXPECT_EQ(a.clicks->count, 1);
    dev.draws.clear();
    u.ui.draw(dev);  // still hovered
    ASSERT_FALSE(dev.draws.empty());
    // 0.1 is the highlighted alpha. A return to the resting colour would have drawn nothing.
    EXPECT_FLOAT_EQ(dev.draws[0].vertices.at(0).color.a, 0.1f);
}
