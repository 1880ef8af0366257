/*
 * Feeds LayoutCheck small scenes of known geometry and compares its verdicts, rectangles and
 * report texts with values worked out by hand. A test builds a Fixture, adds elements to its
 * canvas, draws a frame and collects, and then asks for insideView, noOverlaps or
 * textsInsideBoxes. Positions given to the helpers are canvas units from the anchor with y up,
 * whereas collected rectangles are view pixels from the top left with y down.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "HeadlessFrames.h"
#include "LayoutCheck.h"
#include "engine/render/Art.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Build.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/UiSystem.h"

using namespace engine;
using test_support::LayoutCheck;
using test_support::Role;

namespace {

// A screen canvas of 1280x720 units on a 1280x720 view (one unit a pixel),
// with one well placed button and its caption, and a camera showing world
// x -8.9..8.9, y -5..5.
struct Fixture {
    // Declared before p, which is built from it: members are initialised in this order and
    // destroyed in reverse.
    World w;
    Presentation p = test_support::headlessPresentation(w);
    ObjectRef canvas;

    Fixture() {
        ui::UiSystem::of(w);
        w.createObject("Main Camera")->addComponent<Camera>()->orthographicSize = 5.0f;
        canvas = w.createObject("Canvas");
        canvas->addComponent<ui::RectLayout>();
        canvas->addComponent<ui::Canvas>();
        button("Ok", canvas, {0, 0}, {200, 80}, "Ok");
    }

    // The caption becomes a child named Label, so its path lies under the button's and it counts
    // as the button's own text. Its box is 10 units smaller each way: 190 x 70 for a 200 x 80
    // button. An empty caption adds no text at all.
    ObjectRef button(const std::string& name, ObjectRef parent, Vec2 pos, Vec2 size,
                     const std::string& caption = {}) {
        ObjectRef o = ui::createElement(w, name, parent, {0.5f, 0.5f}, pos, size);
        o->addComponent<ui::Image>();
        o->addComponent<ui::Button>();
        if (!caption.empty()) text("Label", o, {0, 0}, size - Vec2{10, 10}, caption);
        return o;
    }

    // With wrap off a long line stays whole and can run out of the box sideways, which the Boxes
    // case needs.
    ObjectRef text(const std::string& name, ObjectRef parent, Vec2 pos, Vec2 size, const std::string& s,
                   bool wrap = true) {
        ObjectRef o = ui::createElement(w, name, parent, {0.5f, 0.5f}, pos, size);
        ui::addLabel(o, s, 24, Color::black())->wrap = wrap;
        return o;
    }

    // Draws a frame (texts are checked where they were drawn) and collects.
    LayoutCheck check() {
        w.frame(1.0f / 60.0f);
        // The check keeps a reference to w, so the returned value must not outlive the fixture.
        LayoutCheck c(w);
        c.collectInterface();
        return c;
    }
};

// One way to spoil a good layout. make runs before the frame is drawn, and exactly one of the
// three checks has to fail for it while the other two pass.
struct Fault {
    const char* what;
    std::function<void(Fixture&)> make;
    // Which of the checks fails, and the names its report must hold.
    enum { Inside, Overlap, Boxes } failing;
    std::vector<std::string> named;
};

}  // namespace

TEST(LayoutCheck, AWellPlacedButtonAndItsOwnCaptionPassEveryCheck) {
    Fixture f;
    ASSERT_TRUE(f.p) << "no headless renderer";
    LayoutCheck c = f.check();
    ASSERT_NE(c.find("Canvas/Ok"), nullptr) << c.describe();
    EXPECT_EQ(c.find("Canvas/Ok")->role, Role::Control);
    const auto* caption = c.find("Canvas/Ok/Label");
    ASSERT_NE(caption, nullptr) << c.describe();
    EXPECT_EQ(caption->role, Role::Text);
    // The button's rectangle in view pixels: centred, 200 x 80.
    const Rect r = c.find("Canvas/Ok")->rect;
    // The view's centre is (640, 360), so the left edge is 640 - 100 and the top edge 360 - 40.
    EXPECT_NEAR(r.x, 540, 0.5);
    EXPECT_NEAR(r.y, 320, 0.5);
    EXPECT_NEAR(r.width, 200, 0.5);
    EXPECT_NEAR(r.height, 80, 0.5);
    // The caption is the drawn text, narrower than its box.
    EXPECT_LT(caption->rect.width, caption->box->width);
    EXPECT_TRUE(c.insideView());
    EXPECT_TRUE(c.noOverlaps());
    EXPECT_TRUE(c.textsInsideBoxes());
}

TEST(LayoutCheck, CatchesEachFaultAndNamesWhatIsWrong) {
    const std::vector<Fault> faults{
        {"a button off the right edge",
         [](Fixture& f) {
             // The centre is at x 640 + 600 = 1240 and the right edge at 1340, 60 past the view's
             // 1280.
             f.button("OffRight", f.canvas, {600, 0}, {200, 80});
         },
         Fault::Inside,
         {"Canvas/OffRight (control)", "60 px past the right"}},
        {"two buttons on each other",
         [](Fixture& f) {
             // The two span x 240..440 and 340..540, so they share 100 pixels, at their full
             // common height of 80.
             f.button("Left", f.canvas, {-300, -200}, {200, 80});
             f.button("Right", f.canvas, {-200, -200}, {200, 80});
         },
         Fault::Overlap,
         {"Canvas/Left (control)", "Canvas/Right (control)", "100 px x 80 px"}},
        {"a text on a button it does not belong to",
         [](Fixture& f) {
             f.button("Target", f.canvas, {-300, 200}, {200, 80});
             // Its parent is the canvas, not Target, so it is a foreign text on that button. The
             // box is wide enough to keep the box check passing.
             f.text("Loose", f.canvas, {-300, 200}, {300, 60}, "Some words");
         },
         Fault::Overlap,
         {"Canvas/Loose (text)", "Canvas/Target (control)"}},
        {"two texts on each other",
         [](Fixture& f) {
             f.text("First", f.canvas, {300, 200}, {300, 60}, "Some words");
             f.text("Second", f.canvas, {300, 210}, {300, 60}, "More words");
         },
         Fault::Overlap,
         {"Canvas/First (text)", "Canvas/Second (text)"}},
        {"a text that runs out of its box",
         [](Fixture& f) {
             f.text("Long", f.canvas, {300, -200}, {120, 40}, "A line far too long for its box", false);
         },
         Fault::Boxes,
         {"Canvas/Long (text)", "past the right", "past the left"}},
        {"a sprite the camera does not show",
         [](Fixture& f) {
             // The camera shows 5 * 1280 / 720, about 8.89 units, to the right of its centre, so a
             // sprite centred at 9.5 passes that edge.
             ObjectRef o = f.w.createObject("Far");
             o->setPosition({9.5f, 0, 0});
             o->addComponent<SpriteRenderer>()->sprite = Sprite::create(art::blank(100, 100, Color::white()));
         },
         Fault::Inside,
         {"Far (area)", "past the right"}},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.what);
        // A new world for each fault, so that one cannot show up in the next.
        Fixture f;
        ASSERT_TRUE(f.p) << "no headless renderer";
        fault.make(f);
        LayoutCheck c = f.check();
        // collectInterface reads only what is under canvases, so the world object is added by
        // hand. The other cases create no object of this name.
        if (ObjectRef far = f.w.find("Far")) c.addWorldObject(far, Role::Area);
        // The order must match the enum in Fault: its values 0, 1 and 2 are compared with the
        // index below.
        const ::testing::AssertionResult results[] = {c.insideView(), c.noOverlaps(), c.textsInsideBoxes()};
        for (int i = 0; i < 3; ++i) {
            if (i != fault.failing) {
                EXPECT_TRUE(results[i]);
                continue;
            }
            ASSERT_FALSE(results[i]) << c.describe();
            // A report puts a space and the role after a name. The last search below ends in that
            // space, so it means the button itself and not a longer path such as Canvas/Ok/Label.
            const std::string report = results[i].message();
            for (const std::string& name : fault.named)
                EXPECT_NE(report.find(name), std::string::npos) << report;
            // The well placed button is not blamed.
            EXPECT_EQ(report.find("Canvas/Ok "), std::string::npos) << report;
        }
    }
}

TEST(LayoutCheck, LeavesOutWhatIsNotShownAndAllowsOverlapsItIsTold) {
    Fixture f;
    ASSERT_TRUE(f.p) << "no headless renderer";
    // Transparent (as a template that waits to be cloned), and off the view.
    ObjectRef hidden = f.button("Hidden", f.canvas, {0, 2000}, {200, 80});
    hidden->addComponent<ui::CanvasGroup>()->setAlpha(0.0f);
    // Inside a clipping view: one button scrolled out of it, one half in it.
    ObjectRef viewport = ui::createElement(f.w, "Viewport", f.canvas, {0.5f, 0.5f}, {400, 0}, {200, 200});
    viewport->addComponent<ui::RectMask>();
    f.button("Away", viewport, {0, 400}, {100, 50});
    // Its centre sits on the viewport's top edge, so it spans y 235..285 and is cut at 260, which
    // leaves 25 pixels.
    f.button("Half", viewport, {0, 100}, {100, 50});
    // A badge that is meant to lie on the button.
    f.button("Badge", f.canvas, {90, 30}, {40, 40});

    LayoutCheck c = f.check();
    EXPECT_EQ(c.find("Canvas/Hidden"), nullptr) << c.describe();
    EXPECT_EQ(c.find("Canvas/Viewport/Away"), nullptr) << c.describe();
    const auto* half = c.find("Canvas/Viewport/Half");
    ASSERT_NE(half, nullptr) << c.describe();
    // Only its lower half shows: the viewport's top edge is at y 260.
    EXPECT_NEAR(half->rect.y, 260, 0.5);
    EXPECT_NEAR(half->rect.height, 25, 0.5);
    EXPECT_TRUE(c.insideView());
    // The badge spans x 710..750 and y 310..350, so it shares 30 x 30 pixels with the button. The
    // same check passes after allowOverlap without collecting again.
    EXPECT_FALSE(c.noOverlaps());
    c.allowOverlap("Canvas/Ok", "Canvas/Badge");
    EXPECT_TRUE(c.noOverlaps());
}

// The view takes a new size, and the interface lays itself out for it at
// once: an element anchored to the top right corner follows the corner.
TEST(LayoutCheck, ResizingTheViewLaysTheInterfaceOutAgain) {
    Fixture f;
    ASSERT_TRUE(f.p) << "no headless renderer";
    ObjectRef corner =
        ui::createElement(f.w, "Corner", f.canvas, {1.0f, 1.0f}, {-10, -10}, {100, 50}, {1.0f, 1.0f});
    // Anchor and pivot are both the top right corner, so the element's own corner is held 10 units
    // in from the canvas's.
    corner->addComponent<ui::Image>();
    corner->addComponent<ui::Button>();
    // Upright, wide, then back to the starting size, so a layout stuck at an earlier size would
    // show.
    for (Vec2 size : {Vec2{720, 1280}, Vec2{2340, 1080}, Vec2{1280, 720}}) {
        SCOPED_TRACE(test_support::sizeName(size));
        ASSERT_TRUE(test_support::resizeView(f.w, f.p, size));
        const Image shot = test_support::captureFrame(f.w, f.p);
        EXPECT_EQ(shot.width, static_cast<int>(size.x));
        EXPECT_EQ(shot.height, static_cast<int>(size.y));
        LayoutCheck c(f.w);
        c.collectInterface();
        EXPECT_EQ(c.viewSize(), size);
        const auto* r = c.find("Canvas/Corner");
        ASSERT_NE(r, nullptr) << c.describe();
        // Turns canvas units into pixels. At 1280 x 720 it is 1, which puts the right edge at
        // 1270, the top at 10 and the width at 100.
        const float scale = ui::Canvas::scaleFor(size, {1280, 720}, 0.5f);
        EXPECT_NEAR(r->rect.x + r->rect.width, size.x - 10 * scale, 0.5);
        EXPECT_NEAR(r->rect.y, 10 * scale, 0.5);
        EXPECT_NEAR(r->rect.width, 100 * scale, 0.5);
        test_support::expectLayoutFine(c);
    }
}
