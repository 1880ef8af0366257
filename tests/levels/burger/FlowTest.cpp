/*
 * Plays the burger level's round from the click on the board to the return to scene 0, on a small
 * scene built in code. Opening the board leads through its flip and move to the customer's walk
 * and bubble, and then to play: countdown, food spawning and the request for a bun. When the clock
 * runs out, it starts the board's exit, which sends the customer away and ends in the scene load.
 * Tests either run this chain in game time or set the clock and the flags by hand to reach one
 * step of it.
 */
#include <gtest/gtest.h>

#include "Board/Board.h"
#include "Bread/GenerateParent/GenerateParent.h"
#include "BurgerTestSupport.h"
#include "Custmer/CustomerController.h"
#include "Custmer/SetAnim.h"
#include "GenerateFoods.h"
#include "Music/PlayMusic.h"
#include "Notices/Notices.h"
#include "Y1Clock.h"
#include "Y1GenerateBottum.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Synth.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"

using namespace engine;
using namespace kinesis::burger;

namespace {

constexpr float kBoardDuration = 0.5f;
constexpr float kWalk = 1.0f;
constexpr float kBubble = 0.25f;
// 2.65 s from the click to the start of play: the 0.6 s flip, 0.8 s, the board's 0.5 s move, half
// of the 1 s walk and the 0.25 s bubble. The other half of the walk is not waited for, so the
// customer can still be on the way when play starts.
constexpr float kToStart = 0.6f + 0.8f + kBoardDuration + kWalk * 0.5f + kBubble;

// The level's frame: board, customer with bubble, clock, notice, music, spawners.
struct Flow : burger_test::Fixture {
    Ref<Board> board;
    Ref<CustomerController> customer;
    Ref<Y1Clock> clock;
    Ref<ui::Label> clockLabel;
    Ref<ui::RectLayout> bubble;
    Ref<ui::CanvasGroup> bubbleGroup;
    Ref<ui::CanvasGroup> noticeGroup;
    Ref<AudioSource> music;
    Ref<GenerateFoods> foods;
    Ref<Y1GenerateBottum> buns;
    ObjectRef parent;
    ObjectRef word;
    // Tests compare the faces by pointer. As member initializers they exist before the constructor
    // body builds the scene that uses them.
    SpritePtr closedFace = std::make_shared<Sprite>(Image{1, 1, {255, 0, 0, 255}});
    SpritePtr openFace = std::make_shared<Sprite>(Image{1, 1, {0, 255, 0, 255}});

    // Scene 0 is an empty place for the level to return to; scene 1 is the level. The builder
    // captures this and fills the members during loadSceneNow, so they can be used as soon as the
    // constructor returns, and a Flow has to stay where it was made.
    explicit Flow(float time = 30.0f) {
        world.scenes().add(0, "first", [](World&) {});
        world.scenes().add(1, "burger", [this, time](World& w) { build(w, time); });
        world.loadSceneNow(1);
    }

    void build(World& w, float time) {
        ObjectRef b = w.createObject("Board");
        b->setPosition({0, 0.5f, 0});
        word = w.createObject("Word", b);
        word->addComponent<SpriteRenderer>()->sprite = closedFace;
        board = b->addComponent<Board>();
        // The order matters: the closed face comes first, and the flip shows the second.
        board->sprites = {closedFace, openFace};
        board->Word = word;
        board->Duration = kBoardDuration;
        board->TargetPositionY = 4.0f;

        ObjectRef c = w.createObject("Customer");
        c->setPosition({10, -2, 0});
        ObjectRef bub = w.createObject("Bubble", c);
        bubble = bub->addComponent<ui::RectLayout>();
        bubble->setAnchoredPosition({0, 1});
        bubbleGroup = bub->addComponent<ui::CanvasGroup>();
        bubbleGroup->setAlpha(0.0f);
        customer = c->addComponent<CustomerController>();
        customer->originalPosition = {10, -2, 0};
        customer->targetPosition = {6, -2, 0};
        customer->Duration = kWalk;
        customer->orderOriginalPosition = {0, 1, 0};
        customer->orderTargetPosition = {-2, 3, 0};
        customer->orderDuration = kBubble;
        board->customerController = customer;

        ObjectRef cl = w.createObject("Clock");
        clockLabel = cl->addComponent<ui::Label>();
        clock = cl->addComponent<Y1Clock>();
        clock->time = time;
        // The clock needs the board because running out of time starts the board's exit.
        clock->board = board;

        ObjectRef n = w.createObject("Notice");
        noticeGroup = n->addComponent<ui::CanvasGroup>();
        noticeGroup->setAlpha(0.0f);
        auto notices = n->addComponent<Notices>();
        notices->Duration = 0.4f;

        ObjectRef m = w.createObject("Music");
        music = m->addComponent<AudioSource>();
        music->clip = synth::tone(440, 5.0f);
        auto play = m->addComponent<PlayMusic>();

        // Buns made under this object are the ones that GameEnd destroys.
        parent = w.createObject("GenerateParent");
        auto gp = parent->addComponent<GenerateParent>();
        ObjectRef sp = w.createObject("Spawner");
        buns = sp->addComponent<Y1GenerateBottum>();
        buns->setEnabled(false);  // the requests stay visible: no bun template here
        ObjectRef f = w.createObject("Foods");
        foods = f->addComponent<GenerateFoods>();
        foods->timeInterval = 1.0f;

        // The customer links the parts: play starts and ends through these references, and tests
        // clear some of them to see what still runs.
        customer->generateFoods = foods;
        customer->generateBottum = buns;
        customer->Clock = clock;
        customer->notices = notices;
        customer->playMusic = play;
        customer->generateParent = gp;
    }

    // Leaves the level about 0.1 s into play, with the countdown running and almost all of its
    // time left.
    void open() {
        frames(1);
        board->Open();
        seconds(kToStart + 0.1f);
    }
};

TEST(BurgerFlow, ClockLabelShowsMinutesSecondsAndHundredths) {
    struct Case {
        float left;
        const char* text;
    };
    for (const Case c : {Case{9.5f, "00:09:50"}, Case{125.25f, "02:05:25"}, Case{6000.0f, "100:00:00"}}) {
        Flow t;
        t.frames(1);
        t.clock->isCountDown = true;
        // One frame takes kDt off the counter, so the label shows exactly the wanted time: 9.5
        // gives 9 seconds and 50 hundredths. 6000 s are 100 minutes, which widens the first field
        // to three digits.
        t.clock->timeCounter = c.left + burger_test::kDt;
        t.frames(1);
        EXPECT_EQ(t.clockLabel->text, c.text);
    }
}

TEST(BurgerFlow, TheFrameThatPassesZeroShowsZeroAndTheExitStartsTheNext) {
    Flow t;
    t.frames(1);
    t.clock->isCountDown = true;
    // Less than one frame of 1/64 s (about 0.0156), so the next step crosses zero.
    t.clock->timeCounter = 0.01f;
    t.frames(1);
    EXPECT_EQ(t.clockLabel->text, "00:00:00");
    EXPECT_FALSE(t.board->DoOnce);
    // The crossing frame only updates the label; the exit and its log line begin one frame later.
    EXPECT_EQ(t.count("结束"), 0);
    t.frames(1);
    EXPECT_TRUE(t.board->DoOnce);
    EXPECT_EQ(t.count("结束"), 1);
    t.frames(2);
    EXPECT_EQ(t.count("结束"), 3);  // once per frame of the closing state
}

TEST(BurgerFlow, LabelTurnsRedAtTenSecondsAndStaysRed) {
    Flow t;
    t.frames(1);
    const Color start = t.clockLabel->color;
    t.clock->isCountDown = true;
    t.clock->timeCounter = 10.5f;
    // Four frames leave 10.4375 s, still above the limit.
    t.frames(4);
    EXPECT_EQ(t.clockLabel->color, start);
    // One frame later the counter is exactly 10, which shows that the limit itself already counts
    // as red.
    t.clock->timeCounter = 10.0f + burger_test::kDt;
    t.frames(1);
    EXPECT_EQ(t.clockLabel->color, (Color{1, 0, 0, 1}));
    t.clock->timeCounter += 30.0f;
    t.frames(2);
    EXPECT_EQ(t.clockLabel->color, (Color{1, 0, 0, 1}));
}

TEST(BurgerFlow, AClickOpensTheCounterAndStartsPlay) {
    Flow t;
    t.frames(1);
    t.board->Open();
    // Just past the middle of the 0.6 s flip, where the face is swapped.
    t.seconds(0.3f + burger_test::kDt * 2);
    EXPECT_EQ(t.word->getComponent<SpriteRenderer>()->sprite, t.openFace);
    // About 2.53 s after the click, shortly before kToStart; the next 0.3 s pass it.
    t.seconds(kToStart - 0.45f);
    EXPECT_FALSE(t.foods->InGame);
    t.seconds(0.3f);
    EXPECT_NEAR(t.board->gameObject().position().y, 4.0f, 1e-4f);
    EXPECT_TRUE(t.foods->InGame);
    EXPECT_TRUE(t.customer->spawnLoopRunning());
    EXPECT_TRUE(t.clock->isCountDown);
    EXPECT_TRUE(t.buns->GenerateBottum);
    EXPECT_NEAR(t.bubble->anchoredPosition().x, -2.0f, 1e-4f);
    EXPECT_NEAR(t.bubble->anchoredPosition().y, 3.0f, 1e-4f);
    // Gives the 0.4 s notice fade and the second half of the walk time to finish.
    t.seconds(0.6f);
    EXPECT_FLOAT_EQ(t.noticeGroup->alpha(), 1.0f);
    EXPECT_FLOAT_EQ(t.bubbleGroup->alpha(), 1.0f);
    EXPECT_NEAR(t.customer->gameObject().position().x, 6.0f, 1e-4f);
}

TEST(BurgerFlow, TimeOutWalksTheCustomerAwayAndReturnsToTheFirstScene) {
    Flow t(2.0f);
    t.open();
    t.world.createObject("Bun", t.parent);
    // The limit of 400 frames is 6.25 s, well over the 2 s on the clock, so a clock that never
    // ends fails here instead of hanging.
    ASSERT_TRUE(t.world.runUntil([&] { return t.board->DoOnce; }, 400, burger_test::kDt));
    // The customer starts walking 0.5 s after the board starts down; the bubble closes then.
    t.seconds(0.45f);
    EXPECT_NEAR(t.customer->gameObject().position().x, 6.0f, 1e-4f);
    // About 0.55 s after the time-out, so the walk has just begun. The next wait reaches 0.84 s,
    // past the bubble's closing at 0.5 + 0.25 s.
    t.seconds(0.1f);
    EXPECT_GT(t.customer->gameObject().position().x, 6.0f);
    t.seconds(0.3f);
    EXPECT_FLOAT_EQ(t.bubbleGroup->alpha(), 0.0f);
    EXPECT_EQ(t.world.activeSceneIndex(), 1);
    // From the time-out to the end: the board's move back, 0.8 s and the closing flip.
    t.seconds(kBoardDuration * 2 + 0.8f + 0.6f - 0.85f + 0.1f);
    EXPECT_EQ(t.world.activeSceneIndex(), 0);
    EXPECT_EQ(t.count("Rotate"), 1);
}

TEST(BurgerFlow, GameEndStopsEverythingBeforeTheSceneLoad) {
    Flow t;
    t.open();
    ObjectRef bun = t.world.createObject("Bun", t.parent);
    // No frame runs between this call and the checks, so all of the stopping has to happen inside
    // the call. The bun is only marked for destruction, which is why it can still be asked.
    t.customer->GameEnd();
    EXPECT_TRUE(t.customer->End);
    EXPECT_FALSE(t.foods->InGame);
    EXPECT_FALSE(t.customer->spawnLoopRunning());
    EXPECT_FALSE(t.clock->isCountDown);
    EXPECT_FALSE(t.buns->GenerateBottum);
    EXPECT_FALSE(t.music->isPlaying());
    EXPECT_TRUE(bun->destroyPending());
}

TEST(BurgerFlow, ASecondClickResetsTheCountdownAndAsksForAnotherBun) {
    Flow t;
    t.open();
    // The spawner is disabled and never takes the request, so it is cleared by hand; finding it
    // true later proves a new one.
    t.buns->GenerateBottum = false;
    t.seconds(3.0f);
    t.board->Open();
    t.seconds(kToStart + 0.1f);
    // A countdown that simply ran on would be near 24 s by now; after a reset it is about 29.9.
    EXPECT_GT(t.clock->timeCounter, 29.0f);
    EXPECT_TRUE(t.buns->GenerateBottum);
    EXPECT_FALSE(t.board->DoOnce);
    EXPECT_TRUE(t.customer->spawnLoopRunning());
}

TEST(BurgerFlow, APenaltyBeyondTheTimeLeftEndsAtTheNextFrame) {
    Flow t;
    t.open();
    t.clock->timeCounter = 2.0f;
    t.frames(1);
    // The counter is already about -3 when the frame begins, so the exit starts in that same
    // frame, unlike a counter that crosses zero during it.
    t.clock->timeCounter -= 5.0f;
    t.frames(1);
    EXPECT_EQ(t.clockLabel->text, "00:00:00");
    EXPECT_TRUE(t.board->DoOnce);
}

TEST(BurgerFlow, ReactionFlagsReachTheAnimatorUntilItsClipClearsThem) {
    World world;
    ScopedLogCapture log(true);
    auto c = std::make_shared<anim::AnimatorController>();
    c->parameters = {{"GenerateRight"}, {"GenerateFalse"}};
    c->states = {{"Idle", {1.0f, true, {}}, "idle"},
                 {"Happy",
                  {0.5f, false, {{0.4f, "clear", anim::callMethod(&SetAnim::SetBoolGenerateRight_False)}}},
                  "happy"}};
    // Happy goes back to Idle without a condition once its clip has played through. The clip's
    // event at 0.4 s clears the flag before that; a flag still set would send Idle straight into
    // Happy again.
    c->transitions = {{"Idle", "Happy", {{"GenerateRight", true}}}, {"Happy", "Idle", {}, 1.0f}};
    ObjectRef o = world.createObject("Figure");
    auto animator = o->addComponent<anim::Animator>();
    animator->setController(c);
    auto set = o->addComponent<SetAnim>();
    world.runFrames(2, burger_test::kDt);
    set->GenerateRight = true;
    world.runFrames(3, burger_test::kDt);
    EXPECT_TRUE(animator->getBool("GenerateRight"));
    EXPECT_EQ(animator->currentState(), "Happy");
    // 40 frames are 0.625 s, past both the event at 0.4 s and the end of the clip at 0.5 s.
    world.runFrames(40, burger_test::kDt);
    EXPECT_FALSE(set->GenerateRight);
    EXPECT_FALSE(animator->getBool("GenerateRight"));
    EXPECT_EQ(animator->currentState(), "Idle");
}

TEST(BurgerFlow, MissingReferencesAreLoggedAndPlayStillStarts) {
    Flow t;
    t.customer->generateFoods = {};
    t.customer->notices = {};
    t.customer->playMusic = {};
    t.frames(1);
    t.board->Open();
    t.seconds(kToStart + 0.1f);
    // The countdown is started by the same customer, so a missing reference must not break off the
    // rest of the start.
    EXPECT_TRUE(t.clock->isCountDown);
    EXPECT_FALSE(t.warnings().empty());
}

}  // namespace
