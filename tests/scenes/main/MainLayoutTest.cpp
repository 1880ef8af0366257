#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HeadlessFrames.h"
#include "LayoutCheck.h"
#include "core/glm/GlmHandler.h"
#include "core/glm/GlmSettings.h"
#include "engine/core/Log.h"
#include "engine/input/RawInput.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiSystem.h"
#include "glmstandin/GlmStandIn.h"
#include "scenes/main/M_AIQA.h"
#include "scenes/main/M_GenerateButtons.h"
#include "scenes/main/M_QAData.h"
#include "scenes/main/MainScene.h"

using namespace engine;
using namespace kinesis::main_scene;
using kinesis::glm::GlmHandler;
using test_support::LayoutCheck;

namespace {

// Text of this many code points, from a phrase said again and again.
std::string repeated(const std::string& phrase, std::size_t codePoints) {
    std::string out;
    std::size_t count = 0;
    while (count < codePoints) {
        for (std::size_t i = 0; i < phrase.size() && count < codePoints;) {
            std::size_t len = 1;
            const auto lead = static_cast<unsigned char>(phrase[i]);
            if (lead >= 0xF0) {
                len = 4;
            } else if (lead >= 0xE0) {
                len = 3;
            } else if (lead >= 0xC0) {
                len = 2;
            }
            out.append(phrase, i, len);
            i += len;
            ++count;
        }
    }
    return out;
}

// The longest question and options a reply may bring: 400 characters, 8
// options of 80 (one of them Latin words, one a single unbroken word).
QuestionANDAnswerString longest() {
    std::vector<std::string> options;
    for (int i = 0; i < 6; ++i)
        options.push_back(repeated("当你独自走进一间陌生的教室时，你会先做什么？", 80));
    options.push_back(repeated("I would rather sit by the window and read quietly. ", 80));
    options.push_back(repeated("Unbreakable", 80));
    return {repeated("在一个月光很亮的夜晚，你独自穿过城堡的长廊，忽然听见身后传来轻轻的脚步声。", 400),
            options};
}

// The main scene at a view size, against the stand-in service, with the
// longest question already waiting (as a scene may store one), shown once
// its round is over and its buttons have faded in.
struct MainAtSize {
    ScopedLogCapture log{true};
    glmstandin::GlmStandIn service;
    World w;
    Presentation p;
    Ref<M_AIQA> qa;

    explicit MainAtSize(Vec2 size, QuestionANDAnswerString first = longest()) {
        p = test_support::headlessPresentation(w, size);
        GlmHandler::Configure(service.url(), std::string(kinesis::glm::kStandInKey));
        w.scenes().add(0, "main", buildScene);
        w.loadSceneNow(0);
        qa = w.findComponent<M_AIQA>();
        qa->_data = std::move(first);
        w.findComponent<M_GenerateButtons>()->Duration = 0.0f;  // every fade at once: fewer frames to draw
    }
    ~MainAtSize() { GlmHandler::Configure({}, {}); }

    bool shown() {
        w.frame(1.0f / 60.0f);
        if (!w.runUntil([&] { return !qa->RoundRunning(); }, 5000)) return false;
        w.runFrames(40);  // the last fade ends
        return true;
    }
    Ref<ui::ScrollView> answers() const { return w.find("Answers")->getComponent<ui::ScrollView>(); }
};

void checkLayout(World& w, const Presentation& p, const std::string& name) {
    const Image shot = test_support::captureFrame(w, p);
    test_support::keepIfAsked(shot, name);
    LayoutCheck check(w);
    check.collectInterface();
    test_support::expectLayoutFine(check);
}

}  // namespace

// At every size the hat's question, the answer buttons in view, the field
// and its button lie inside the view, apart, with their texts in their boxes.
TEST(MainLayout, TheLongestQuestionAndEightOptionsFitEveryViewAndTheColumnScrollsToTheLast) {
    for (const Vec2 size : test_support::checkedViewSizes()) {
        const std::string name = "main-" + test_support::sizeName(size);
        SCOPED_TRACE(name);
        MainAtSize f(size);
        ASSERT_TRUE(f.p) << "no headless renderer";
        ASSERT_TRUE(f.shown());
        EXPECT_EQ(f.qa->object()->childCount(), 8);
        checkLayout(f.w, f.p, name);

        // The column is taller than its place here: scrolled to its end, the
        // last button shows whole, and the layout still holds.
        auto scroll = f.answers();
        scroll->scrollTo(scroll->maxOffset());
        f.w.frame(1.0f / 60.0f);
        checkLayout(f.w, f.p, name + "-scrolled");
        LayoutCheck check(f.w);
        check.collectInterface();
        const auto* last = check.find("Canvas/Answers/ButtonContainer/AnswerButtonTemplate#8");
        ASSERT_NE(last, nullptr) << check.describe();
        const auto* view = check.find("Canvas/AnswerField");
        ASSERT_NE(view, nullptr);
        EXPECT_NEAR(last->rect.height, 120 * ui::UiSystem::of(f.w).rootCanvases()[0]->scaleFactor(), 1.0)
            << "the last button is cut off";
    }
}

// A short question in the same views: nothing to scroll, and the buttons
// keep their rows.
TEST(MainLayout, AShortQuestionWithTwoOptionsNeedsNoScrolling) {
    for (const Vec2 size : test_support::checkedViewSizes()) {
        SCOPED_TRACE(test_support::sizeName(size));
        MainAtSize f(size, {"你更喜欢白天还是夜晚？", {" 白天", " 夜晚"}});
        ASSERT_TRUE(f.p) << "no headless renderer";
        ASSERT_TRUE(f.shown());
        EXPECT_EQ(f.answers()->maxOffset(), 0.0f);
        checkLayout(f.w, f.p, "main-short-" + test_support::sizeName(size));
    }
}

// Built for one view, the scene lays itself out again each time the view
// takes another size.
TEST(MainLayout, EveryResizeLaysTheSceneOutAgain) {
    MainAtSize f({1280, 720});
    ASSERT_TRUE(f.p) << "no headless renderer";
    ASSERT_TRUE(f.shown());
    for (const Vec2 size : test_support::checkedViewSizes()) {
        SCOPED_TRACE(test_support::sizeName(size));
        ASSERT_TRUE(test_support::resizeView(f.w, f.p, size));
        checkLayout(f.w, f.p, "main-resized-" + test_support::sizeName(size));
    }
}

// While a round runs the typed answer cannot be given, and its field and
// button show it, as the answer buttons do; between rounds all are pressable.
TEST(MainLayout, TheTypedAnswerLooksUnpressableWhileARoundRuns) {
    MainAtSize f({720, 1280}, {"你更喜欢白天还是夜晚？", {" 白天", " 夜晚"}});
    ASSERT_TRUE(f.p) << "no headless renderer";
    f.service.pushFault(glmstandin::Fault::delay(800));  // the prefetch takes a while
    f.w.runFrames(5);
    ASSERT_TRUE(f.qa->RoundRunning());
    auto field = f.w.find("AnswerField")->getComponent<ui::InputField>();
    auto send = f.w.find("AnswerSend")->getComponent<ui::Button>();
    auto answer = f.qa->object()->child(0)->getComponent<ui::Button>();
    EXPECT_FALSE(answer->isInteractable());
    EXPECT_FALSE(field->isInteractable());
    EXPECT_FALSE(send->isInteractable());
    // Drawn greyed out, as a disabled control is.
    f.w.frame(1.0f / 60.0f);
    EXPECT_EQ(send->gameObject().getComponent<ui::Image>()->stateTint(), send->colors.disabled);

    ASSERT_TRUE(f.shown());
    EXPECT_TRUE(answer->isInteractable());
    EXPECT_TRUE(field->isInteractable());
    EXPECT_TRUE(send->isInteractable());
    f.w.frame(1.0f / 60.0f);
    EXPECT_EQ(send->gameObject().getComponent<ui::Image>()->stateTint(), send->colors.normal);
}

// Reachable, not only shown: scrolled to the end of the column, the last
// answer takes a finger's tap where it is drawn and records its option.
TEST(MainLayout, TheLastOfEightAnswersTakesATapOnceScrolledIntoView) {
    MainAtSize f({720, 1280});
    ASSERT_TRUE(f.p) << "no headless renderer";
    ASSERT_TRUE(f.shown());
    auto scroll = f.answers();
    scroll->scrollTo(scroll->maxOffset());
    f.w.frame(1.0f / 60.0f);
    LayoutCheck check(f.w);
    check.collectInterface();
    const auto* last = check.find("Canvas/Answers/ButtonContainer/AnswerButtonTemplate#8");
    ASSERT_NE(last, nullptr) << check.describe();
    const Vec2 at = last->rect.center();
    RawInput& raw = RawInput::of(f.w);
    raw.post(raw::TouchEvent{1, raw::TouchEvent::Phase::Down, at});
    f.w.frame(1.0f / 60.0f);
    raw.post(raw::TouchEvent{1, raw::TouchEvent::Phase::Up, at});
    f.w.frame(1.0f / 60.0f);
    auto records = f.w.findComponent<M_QAData>();
    ASSERT_EQ(records->QA_Data.size(), 1u);
    EXPECT_EQ(records->QA_Data[0].Data_answer, longest().Chooses[7]);
}
