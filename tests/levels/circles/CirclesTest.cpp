/*
 * Checks spawning, pressing, scoring and removal of circles in a small hand-built world. A test
 * makes a Level, in most cases switches the spawner off so that only its own circles exist, puts
 * copies down with place(), posts input in screen pixels and runs a frame, which is when the input
 * acts. A press reaches the circle's Controller, which changes the shared score, and the score
 * component writes that to the label on its own object. Circles are followed through references
 * that test false once the object is gone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CloneSquare.h"
#include "Controller.h"
#include "Destory.h"
#include "NewVantorScript.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/RawInput.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiSystem.h"

using namespace engine;
using namespace kinesis::circles;

namespace {

// A small level: a camera, a score label, two templates and three birth places.
struct Level {
    World w;
    RawInput& raw = RawInput::of(w);
    Ref<ui::Label> label;
    Ref<NewVantorScript> score;
    ObjectRef common;
    ObjectRef rare;
    Ref<CloneSquare> spawner;
    std::vector<Vec3> places{{-4, 6, 0}, {0, 6, 0}, {4, 6, 0}};

    explicit Level(float fulltime = 1.0f) {
        World::BuildScope scope(w);
        // Half the view's height: 10 world units over 720 pixels give the 72 pixels per unit that
        // screen() relies on.
        w.createObject("camera")->addComponent<Camera>()->orthographicSize = 5.0f;
        ObjectRef holder = w.createObject("Score");
        label = holder->addComponent<ui::Label>();
        score = holder->addComponent<NewVantorScript>();
        common = circle("White", CircleType::White);
        rare = circle("Red", CircleType::Red);
        ObjectRef s = w.createObject("Spawner");
        spawner = s->addComponent<CloneSquare>();
        spawner->Circles = {common, rare};
        spawner->setFulltime(fulltime);
        for (Vec3 p : places) {
            ObjectRef place = w.createObject("place", s);
            place->setPosition(p);
            spawner->BornPlace.push_back(place);
        }
    }
    // Makes a template, not a live circle. It is inactive, so circles() does not count it and it
    // cannot be pressed; its copies share the one score component wired in here.
    ObjectRef circle(const std::string& name, CircleType type) {
        ObjectRef o = w.createObject(name);
        o->setActive(false);
        o->addComponent<CircleCollider2D>()->setRadius(0.5f);
        o->addComponent<Rigidbody2D>()->setGravityScale(0.0f);  // held still: the tests place them
        auto c = o->addComponent<Controller>();
        c->newVantorScript = score;
        c->setCircleType(type);
        o->addComponent<Destory>();
        return o;
    }
    // The live circles (clones), in creation order.
    std::vector<Ref<Controller>> circles() const { return w.findComponents<Controller>(); }
    // Puts a copy of a template at a chosen point without the spawner. The template is inactive,
    // so the copy is switched on here; without that it would take no part in the frame.
    ObjectRef place(ObjectRef templ, Vec2 at) {
        ObjectRef c = w.instantiate(templ, Vec3(at), Quat{});
        c->setActive(true);
        return c;
    }
    // 72 pixels per world unit on the default 1280 x 720 screen.
    static Vec2 screen(Vec2 world) { return {640 + world.x * 72, 360 - world.y * 72}; }
    // Posts a button down and up at one point. Nothing happens until the next frame, so a caller
    // must run one before checking the score.
    void press(Vec2 world) {
        raw.post(raw::MouseButtonEvent{MouseButton::Left, true, screen(world)});
        raw.post(raw::MouseButtonEvent{MouseButton::Left, false, screen(world)});
    }
};

}  // namespace

TEST(CloneSquare, TheFirstCircleComesInTheFirstFrameThenOneEveryPeriod) {
    Level l(1.0f);
    std::vector<int> counts;
    for (int frame = 1; frame <= 9; ++frame) {
        l.w.frame(0.25f);
        counts.push_back(static_cast<int>(l.circles().size()));
    }
    // The first frame spawns and sets the timer to 1. Four frames of 0.25 use that up, so the next
    // circles come in frames 5 and 9.
    EXPECT_EQ(counts, (std::vector<int>{1, 1, 1, 1, 2, 2, 2, 2, 3}));
    EXPECT_FLOAT_EQ(l.spawner->timeLeft(), 1.0f);  // set again on the spawn, not added
    // Clones are active roots at a birth place, without rotation.
    for (const Ref<Controller>& c : l.circles()) {
        GameObject& o = c->gameObject();
        EXPECT_TRUE(o.activeSelf());
        EXPECT_FALSE(o.parent());
        EXPECT_EQ(o.rotation(), Quat::identity());
        EXPECT_TRUE(o.position() == l.places[0] || o.position() == l.places[1] ||
                    o.position() == l.places[2]);
    }
}

// A frame of 0.3 spans three periods of 0.1 but still gives one circle, because missed periods are
// not made up. With a period of zero or less the timer has always run out, so three frames give
// three circles.
TEST(CloneSquare, ALongFrameMakesOneCircleAndAZeroPeriodOnePerFrame) {
    Level l(0.1f);
    l.w.frame(0.3f);
    l.w.frame(0.3f);
    EXPECT_EQ(l.circles().size(), 2u);
    for (float period : {0.0f, -1.0f}) {
        Level z(period);
        z.w.runFrames(3, 0.001f);
        EXPECT_EQ(z.circles().size(), 3u) << period;
    }
}

TEST(CloneSquare, AboutOneCircleInFiveComesFromTheRareTemplate) {
    // A fixed seed makes the draws, and so the counts checked below, the same in every run.
    random::seed(20240607);
    Level l;
    l.spawner->setEnabled(false);  // spawned by hand below
    constexpr int kSpawns = 4000;
    int rare = 0;
    std::vector<int> perPlace(l.places.size(), 0);
    for (int i = 0; i < kSpawns; ++i) {
        l.spawner->Clone();
        // The clone just made is the last root object, which holds because clones have no parent
        // and roots are kept in creation order.
        GameObject& o = *l.w.rootObjects().back();
        const bool isRare = o.getComponent<Controller>()->type() == CircleType::Red;
        // Ties the template to the draw itself: 8 and 9 out of the ten values 0 to 9 pick the rare
        // one, the 0.2 used in the bounds below.
        EXPECT_EQ(isRare, l.spawner->lastDraw() > 7) << "draw " << l.spawner->lastDraw();
        rare += isRare ? 1 : 0;
        for (std::size_t p = 0; p < l.places.size(); ++p) perPlace[p] += o.position() == l.places[p] ? 1 : 0;
        l.w.destroy(o.ref());
        if (i % 500 == 499) l.w.frame(0.0f);
    }
    // Binomial(4000, 0.2): mean 800, sd 25.3; six sd either side.
    EXPECT_GT(rare, 800 - 152);
    EXPECT_LT(rare, 800 + 152);
    // An even share is 1333 for each of three places, with a standard deviation near 30, so the
    // floor of 1083 is about eight deviations below it.
    for (int n : perPlace) EXPECT_GT(n, 4000 / 3 - 250);
}

TEST(CloneSquare, ABrokenSceneSpawnsNothingAndSaysSoOnce) {
    ScopedLogCapture log(true);
    // A zero period makes the spawner try in every frame, so the five frames below are five failed
    // attempts with a single warning between them.
    Level l(0.0f);
    l.spawner->BornPlace.clear();
    l.w.runFrames(5);
    EXPECT_TRUE(l.circles().empty());
    EXPECT_EQ(log.texts(LogLevel::Warning).size(), 1u);
    l.spawner->Circles = {l.common};  // a draw of 8 or 9 finds no second template
    l.spawner->BornPlace = {l.w.createObject("p")};
    l.w.runFrames(50);
    // The draws that would have chosen the rare template must not fall back to another kind or
    // read past the end of the list.
    for (const Ref<Controller>& c : l.circles()) EXPECT_EQ(c->type(), CircleType::White);
}

TEST(Controller, ThreeWhitePressesFromZeroGiveMinusThreeThenARedPressMinusTwo) {
    ScopedLogCapture log(true);
    Level l;
    l.spawner->setEnabled(false);
    // The centres are 3 units apart and the radius is 0.5, so one press can meet only one circle.
    ObjectRef whites[] = {l.place(l.common, {-3, 0}), l.place(l.common, {0, 0}), l.place(l.common, {3, 0})};
    ObjectRef red = l.place(l.rare, {0, -3});
    l.w.frame(0.016f);
    EXPECT_EQ(l.label->text, "Score: 0");
    for (const ObjectRef& o : whites) {
        l.press(o->position().xy());
        l.w.frame(0.016f);
    }
    // One more frame makes the label check independent of whether the label is written before or
    // after the press within a frame.
    l.w.frame(0.016f);
    EXPECT_EQ(l.score->score, -3);
    EXPECT_EQ(l.label->text, "Score: -3");
    for (const ObjectRef& o : whites) EXPECT_FALSE(o);
    l.press({0, -3});
    l.w.frame(0.016f);
    l.w.frame(0.016f);
    EXPECT_EQ(l.label->text, "Score: -2");
    EXPECT_FALSE(red);
    // One line for each press that met a circle, in press order: three for white, then the
    // different text for red.
    EXPECT_EQ(log.texts(LogLevel::Info),
              (std::vector<std::string>{"Mouse false", "Mouse false", "Mouse false", "Mouse Right"}));
    // A press on nothing changes nothing.
    l.press({7, 4});
    l.w.frame(0.016f);
    EXPECT_EQ(l.score->score, -2);
}

TEST(Controller, TwoFingersOnOneCircleInOneFrameCountOnce) {
    ScopedLogCapture log(true);
    Level l;
    l.spawner->setEnabled(false);
    ObjectRef red = l.place(l.rare, {1, 1});
    l.raw.post(raw::TouchEvent{1, raw::TouchEvent::Phase::Down, Level::screen({1, 1})});
    // The second finger lands 0.2 units from the centre, well inside the radius of 0.5. Both
    // touches therefore meet the same circle, and a score of 2 would mean it was counted twice.
    l.raw.post(raw::TouchEvent{2, raw::TouchEvent::Phase::Down, Level::screen({1.2f, 1})});
    l.w.frame(0.016f);
    EXPECT_EQ(l.score->score, 1);
    EXPECT_FALSE(red);
}

TEST(Controller, ThePressIsTheDownNotTheClick) {
    ScopedLogCapture log(true);
    Level l;
    l.spawner->setEnabled(false);
    ObjectRef red = l.place(l.rare, {1, 1});
    l.raw.post(raw::MouseButtonEvent{MouseButton::Left, true, Level::screen({1, 1})});
    l.w.frame(0.016f);
    EXPECT_EQ(l.score->score, 1);  // no release needed
    EXPECT_FALSE(red);
}

TEST(Destory, ACircleAtMinusTenGoesOneAtMinusNineNineNineStays) {
    Level l;
    l.spawner->setEnabled(false);
    ObjectRef low = l.place(l.common, {0, -10.0f});
    ObjectRef high = l.place(l.common, {2, -9.99f});
    ObjectRef lower = l.place(l.rare, {4, -25.0f});
    l.w.frame(0.0f);  // no physics step: the positions stay as placed
    // The limit itself counts as out: -10 goes, while -9.99 stays.
    EXPECT_FALSE(low);
    EXPECT_FALSE(lower);
    ASSERT_TRUE(high);
    EXPECT_FLOAT_EQ(high->position().y, -9.99f);
    // Two circles have left by now, so a score of 0 shows that falling out neither costs nor earns
    // a point.
    EXPECT_EQ(l.score->score, 0);
}

TEST(NewVantorScript, TheLabelIsRewrittenEveryFrame) {
    Level l;
    l.spawner->setEnabled(false);
    l.score->score = 41;
    l.w.frame(0.016f);
    EXPECT_EQ(l.label->text, "Score: 41");
    // The score stays at 41 here, so the text can come back only if the label is written in every
    // frame and not just when the score changes.
    l.label->text = "scribbled";
    l.w.frame(0.016f);
    EXPECT_EQ(l.label->text, "Score: 41");
    l.score->score = -7;
    l.w.frame(0.016f);
    EXPECT_EQ(l.label->text, "Score: -7");
}

TEST(NewVantorScript, WithoutALabelItSaysSoOnce) {
    ScopedLogCapture log(true);
    World w;
    auto s = w.createObject("bare")->addComponent<NewVantorScript>();
    w.runFrames(3);
    // Three frames without a label give one warning, so the log does not fill up at frame rate.
    EXPECT_EQ(log.texts(LogLevel::Warning).size(), 1u);
    (void)s;
}

TEST(Controller, TheScoreWrapsAtItsEnds) {
    ScopedLogCapture log(true);
    Level l;
    l.spawner->setEnabled(false);
    // A red press adds 1 to the largest value, and the result must be the smallest. Signed
    // overflow is undefined in C++, so code that changes the score has to wrap by a defined route,
    // such as unsigned arithmetic.
    l.score->score = INT32_MAX;
    l.place(l.rare, {0, 0});
    l.press({0, 0});
    l.w.frame(0.016f);
    EXPECT_EQ(l.score->score, INT32_MIN);
}

TEST(Controller, AnInterfacePanelAboveACircleTakesThePress) {
    Level l;
    l.spawner->setEnabled(false);
    ui::UiSystem::of(l.w);
    ObjectRef canvas = l.w.createObject("Canvas");
    canvas->addComponent<ui::RectLayout>();
    canvas->addComponent<ui::Canvas>();
    // A 200 x 200 panel in the middle of the screen, over the circle at the origin.
    ObjectRef panel = l.w.createObject("Panel", canvas);
    panel->addComponent<ui::RectLayout>()->set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
    panel->addComponent<ui::Image>();
    // This circle shows at pixel (640, 360), inside the panel's span of 540 to 740 by 260 to 460.
    // The one beside it shows at (928, 360), clear of the panel, and proves that presses still get
    // through elsewhere.
    ObjectRef under = l.place(l.rare, {0, 0});
    ObjectRef beside = l.place(l.rare, {4, 0});
    l.w.frame(0.016f);
    l.press({0, 0});
    l.w.frame(0.016f);
    EXPECT_TRUE(under);
    EXPECT_EQ(l.score->score, 0);
    ScopedLogCapture log(true);
    l.press({4, 0});
    l.w.frame(0.016f);
    EXPECT_FALSE(beside);
    EXPECT_EQ(l.score->score, 1);
}
