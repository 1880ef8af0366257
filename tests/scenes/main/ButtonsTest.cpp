/*
 * Drives the answer button generator in a small world with fixed time steps and reads back what
 * the clones show. The tests that generate buttons spawn a coroutine awaiting SetAnswerButton,
 * then look at the container: the clones are there as soon as spawn returns, while fades and
 * pauses move on only with runFrames. Where a flag follows the await, it tells when the whole
 * sequence has ended. The fixture's Duration, in seconds, sets the pause between one button and
 * the next.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/async/AsyncScheduler.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiSystem.h"
#include "scenes/main/M_ButtonSaveData.h"
#include "scenes/main/M_GenerateButtons.h"
#include "scenes/main/M_QAData.h"

using namespace engine;
using namespace kinesis::main_scene;

namespace {

// A canvas with a container and a template button beside it.
struct ButtonsFixture {
    // Declared first, so it is destroyed last, after the handles below that refer to its objects.
    World w;
    ObjectRef container;
    Ref<M_GenerateButtons> generate;
    Ref<M_QAData> records;
    Ref<ui::Label> question;

    // The scope lasts to the end of the constructor, so the whole hierarchy is built within it.
    explicit ButtonsFixture(float duration) {
        World::BuildScope scope(w);
        ui::UiSystem::of(w);
        ObjectRef canvas = w.createObject("Canvas");
        canvas->addComponent<ui::RectLayout>();
        canvas->addComponent<ui::Canvas>();
        ObjectRef hat = w.createObject("Hat", canvas);
        hat->addComponent<ui::RectLayout>();
        question = hat->addComponent<ui::Label>();
        question->text = "你喜欢什么？";
        container = w.createObject("Container", canvas);
        container->addComponent<ui::RectLayout>();
        generate = container->addComponent<M_GenerateButtons>();
        generate->Duration = duration;
        records = container->addComponent<M_QAData>();
        ObjectRef model = w.createObject("Template", canvas);
        // Far from the slots the clones must take, so a clone that kept the template's position
        // would fail the layout check.
        model->addComponent<ui::RectLayout>()->setAnchoredPosition({40, 900});
        // Clones are expected to start as the template does, invisible and not pressable.
        model->addComponent<ui::CanvasGroup>()->setAlpha(0.0f);
        auto button = model->addComponent<ui::Button>();
        button->interactable = false;
        ObjectRef caption = w.createObject("Label", model);
        caption->addComponent<ui::RectLayout>();
        caption->addComponent<ui::Label>();
        auto save = model->addComponent<M_ButtonSaveData>();
        save->QuestionText = question;
        // Bound to the template's own component, yet a press on a clone must record that clone's
        // caption.
        button->onClick.add(save, &M_ButtonSaveData::SaveData);
        generate->ModelButton = button;
    }

    float alpha(int i) const { return container->child(i)->getComponent<ui::CanvasGroup>()->alpha(); }
};

}  // namespace

// With 0.4 s per button, the fades start at 0, 0.4 and 0.8 s and the await ends at 1.2 s. The
// frame counts below stop just before and just after these moments, 0.05 s away, so a pause that
// is skipped or doubled shows up.
TEST(AnswerButtons, ThreeOptionsFadeInOneAfterAnotherThenComplete) {
    ButtonsFixture f(0.4f);
    bool done = false;
    // State comes in as parameters because a coroutine copies those into its frame, whereas
    // captures would stay behind in the lambda object.
    auto run = [](Ref<M_GenerateButtons> g, bool* d) -> Task<void> {
        QuestionANDAnswerString data("Q", {" a", " b", " c"});
        co_await g->SetAnswerButton(std::move(data));
        *d = true;
    };
    async::spawn(run(f.generate, &done));
    // No frame has run yet: all three clones are made before the first pause, and only their fades
    // are staggered.
    ASSERT_EQ(f.container->childCount(), 3);
    for (int i = 0; i < 3; ++i) {
        auto layout = f.container->child(i)->getComponent<ui::RectLayout>();
        EXPECT_EQ(layout->anchoredPosition(), (Vec2{0.0f, -150.0f * static_cast<float>(i)}));
        EXPECT_EQ(f.container->child(i)->getComponentInChildren<ui::Label>()->text,
                  std::string(" ") + static_cast<char>('a' + i));
        // Still locked; fading in does not make a button pressable, OpenButton does.
        EXPECT_FALSE(f.container->child(i)->getComponent<ui::Button>()->interactable);
    }
    const float dt = 0.05f;
    f.w.runFrames(1, dt);  // 0.05 s
    EXPECT_GT(f.alpha(0), 0.0f);
    EXPECT_EQ(f.alpha(1), 0.0f);
    f.w.runFrames(6, dt);  // 0.35 s
    EXPECT_EQ(f.alpha(1), 0.0f);
    f.w.runFrames(2, dt);  // 0.45 s
    EXPECT_GT(f.alpha(1), 0.0f);
    EXPECT_EQ(f.alpha(2), 0.0f);
    // 17 frames in all, past the third start at 0.8 s, while the first fade has long reached its
    // end.
    f.w.runFrames(8, dt);  // 0.85 s
    EXPECT_GT(f.alpha(2), 0.0f);
    EXPECT_FLOAT_EQ(f.alpha(0), 1.0f);
    f.w.runFrames(6, dt);  // 1.15 s
    EXPECT_FALSE(done);
    f.w.runFrames(2, dt);  // 1.25 s
    EXPECT_TRUE(done);

    f.generate->OpenButton();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(f.container->child(i)->getComponent<ui::Button>()->interactable);
    // Pressing records the question label's text with the option exactly as shown.
    f.container->child(1)->getComponent<ui::Button>()->onClick.invoke();
    ASSERT_EQ(f.records->QA_Data.size(), 1u);
    EXPECT_EQ(f.records->QA_Data[0].Data_question, "你喜欢什么？");
    EXPECT_EQ(f.records->QA_Data[0].Data_answer, " b");
}

// Covers both ends of the pause arithmetic: an empty option list, and a duration that is not a
// whole number of milliseconds.
TEST(AnswerButtons, NoOptionsCompletesAtOnceAndTinyDurationsTruncate) {
    ButtonsFixture f(0.0019f);
    bool none = false;
    // The data is taken by value, so the coroutine frame owns it after the temporary in the spawn
    // call is gone.
    auto run = [](Ref<M_GenerateButtons> g, QuestionANDAnswerString d, bool* out) -> Task<void> {
        co_await g->SetAnswerButton(std::move(d));
        *out = true;
    };
    async::spawn(run(f.generate, QuestionANDAnswerString("Q", {}), &none));
    EXPECT_TRUE(none);  // no clone, no pause
    EXPECT_EQ(f.container->childCount(), 0);

    // 1.9 ms truncates to 1 ms pauses: two buttons are done within two 1 ms frames.
    bool two = false;
    async::spawn(run(f.generate, QuestionANDAnswerString("Q", {"x", "y"}), &two));
    EXPECT_FALSE(two);
    // Rounding 1.9 ms up would give two pauses of 2 ms, 4 ms in all, and the flag would still be
    // down after the second frame.
    f.w.runFrames(1, 0.001f);
    EXPECT_FALSE(two);
    f.w.runFrames(1, 0.001f);
    EXPECT_TRUE(two);
}

TEST(AnswerButtons, ZeroDurationStartsEveryFadeTogether) {
    ButtonsFixture f(0.0f);
    bool done = false;
    auto run = [](Ref<M_GenerateButtons> g, bool* d) -> Task<void> {
        QuestionANDAnswerString data("Q", {"a", "b", "c"});
        co_await g->SetAnswerButton(std::move(data));
        *d = true;
    };
    async::spawn(run(f.generate, &done));
    ASSERT_EQ(f.container->childCount(), 3);
    for (int frame = 0; frame < 4; ++frame) {
        f.w.runFrames(1, 0.05f);
        EXPECT_TRUE(done);
        EXPECT_GT(f.alpha(0), 0.0f) << "frame " << frame;
        // Equal alphas on every frame mean the fades began together and advance by the same step.
        EXPECT_EQ(f.alpha(1), f.alpha(0)) << "frame " << frame;
        EXPECT_EQ(f.alpha(2), f.alpha(0)) << "frame " << frame;
    }
}

TEST(AnswerButtons, BrokenDurationsPauseNoneOrAreCapped) {
    // Outlives the fixtures in the loop, so it gathers the warnings of both runs.
    ScopedLogCapture log(true);
    auto run = [](Ref<M_GenerateButtons> g, bool* out) -> Task<void> {
        QuestionANDAnswerString data("Q", {"x", "y"});
        co_await g->SetAnswerButton(std::move(data));
        *out = true;
    };
    // NaN needs its own case: every ordered comparison with it is false, so a plain test for a
    // negative value would let it through.
    for (float broken : {std::numeric_limits<float>::quiet_NaN(), -1.0f}) {
        ButtonsFixture f(broken);
        bool done = false;
        async::spawn(run(f.generate, &done));
        EXPECT_TRUE(done) << broken;
    }
    // Counted before the long duration is tried, so it covers the NaN and the negative run alone.
    EXPECT_EQ(log.texts(LogLevel::Warning).size(), 2u);

    // Longer than the whole milliseconds an int holds: still a long pause.
    ButtonsFixture f(3.0e6f);
    // 3.0e6 s is 3.0e9 ms, above the 2147483647 a 32-bit int holds. After three frames of 1 s the
    // first pause must still be running, so the second button stays invisible.
    bool done = false;
    async::spawn(run(f.generate, &done));
    f.w.runFrames(3, 1.0f);
    EXPECT_FALSE(done);
    EXPECT_GT(f.alpha(0), 0.0f);
    EXPECT_EQ(f.alpha(1), 0.0f);
}

TEST(AnswerButtons, CleanButtonRemovesEveryChildAtTheEndOfTheFrame) {
    ButtonsFixture f(0.0f);
    auto run = [](Ref<M_GenerateButtons> g) -> Task<void> {
        QuestionANDAnswerString data("Q", {"1", "2"});
        co_await g->SetAnswerButton(std::move(data));
    };
    async::spawn(run(f.generate));
    ASSERT_EQ(f.container->childCount(), 2);
    f.generate->CleanButton();
    // Removal is deferred, so the old clones still count, and still hold the first child indices,
    // until the frame ends.
    EXPECT_EQ(f.container->childCount(), 2);
    async::spawn(run(f.generate));  // clones made in the same frame come after them
    EXPECT_EQ(f.container->childCount(), 4);
    f.w.runFrames(1);
    // Down from 4 to 2, not to 0: what CleanButton found goes, and clones made after the call
    // stay.
    EXPECT_EQ(f.container->childCount(), 2);
}

TEST(AnswerButtons, CleanButtonOnAnEmptyContainerDoesNothing) {
    ButtonsFixture f(0.0f);
    f.generate->CleanButton();
    f.w.runFrames(1);
    EXPECT_EQ(f.container->childCount(), 0);
    // The template sits beside the container, not in it, so cleaning must leave it alive for the
    // next round.
    EXPECT_TRUE(f.generate->ModelButton);
}
