#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "HeadlessFrames.h"
#include "LayoutCheck.h"
#include "core/glm/GlmHandler.h"
#include "core/glm/GlmSettings.h"
#include "core/glm/demo/DemoScene.h"
#include "core/glm/demo/GlmConversation.h"
#include "core/glm/demo/GlmFunctionCall.h"
#include "engine/core/Log.h"
#include "engine/input/RawInput.h"
#include "engine/scene/World.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiSystem.h"
#include "glmstandin/GlmStandIn.h"

using namespace engine;
using namespace kinesis::glm;
using test_support::LayoutCheck;

namespace {

std::string repeated(const std::string& phrase, std::size_t codePoints) {
    std::string out;
    std::size_t count = 0;
    while (count < codePoints) {
        for (std::size_t i = 0; i < phrase.size() && count < codePoints; ++count) {
            const auto lead = static_cast<unsigned char>(phrase[i]);
            const std::size_t len = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            out.append(phrase, i, len);
            i += len;
        }
    }
    return out;
}

// The longest reply the chat shows: 3000 characters in paragraphs.
std::string longestReply() {
    std::string out;
    for (int i = 0; i < 6; ++i) {
        out += repeated("年轻的巫师，帽子听见了你的心声：勇气与智慧并不相斥，善良也从不软弱。", 495);
        out += "\n";
    }
    return out + repeated("Bold, wise and kind. ", 3000 - 6 * 496);
}

// The demonstration panels at a view size, against the stand-in service,
// with the longest reply shown in the chat and long questions in the
// extraction panel.
struct DemoAtSize {
    ScopedLogCapture log{true};
    glmstandin::GlmStandIn service;
    World w;
    Presentation p;
    Ref<GlmConversation> chat;
    Ref<GlmFunctionCall> extract;

    explicit DemoAtSize(Vec2 size) {
        p = test_support::headlessPresentation(w, size);
        GlmHandler::Configure(service.url(), std::string(kStandInKey));
        w.scenes().add(0, "glm-demo", buildDemoScene);
        w.loadSceneNow(0);
        chat = w.findComponent<GlmConversation>();
        extract = w.findComponent<GlmFunctionCall>();
        w.frame(1.0f / 60.0f);
    }
    ~DemoAtSize() { GlmHandler::Configure({}, {}); }

    Ref<ui::Label> reply() const { return chat->glmText; }
    Ref<ui::ScrollView> scroll() const { return w.find("ReplyView")->getComponent<ui::ScrollView>(); }

    // Sends a line and shows the service's reply of this text.
    bool replyWith(const std::string& text) {
        const nlohmann::json body = {
            {"id", "long"},
            {"choices", nlohmann::json::array({{{"index", 0},
                                                {"finish_reason", "stop"},
                                                {"message", {{"role", "assistant"}, {"content", text}}}}})}};
        service.pushFault(glmstandin::Fault::raw(200, body.dump()));
        chat->playerInputField->setText(repeated("帽子先生，请再多说一些。", 200));
        chat->SendPlayerResponse();
        return w.runUntil([&] { return reply()->text == text; }, 5000);
    }
    void longQuestions() {
        extract->_weaponNameText->text = repeated("如果你在禁林里迷了路，你会怎么办？", 400);
        extract->_weaponDescriptionText->text = repeated("Which house would you pick, and why? ", 400);
        extract->_playerInputField->setText(repeated("第一题和第二题", 300));
    }
};

void checkLayout(World& w, const Presentation& p, const std::string& name) {
    w.frame(1.0f / 60.0f);  // the reply's box follows its text
    const Image shot = test_support::captureFrame(w, p);
    test_support::keepIfAsked(shot, name);
    LayoutCheck check(w);
    check.collectInterface();
    test_support::expectLayoutFine(check);
    // Both panels show their controls.
    for (const char* control : {"Canvas/ChatPanel/InputField", "Canvas/ChatPanel/SendButton",
                                "Canvas/QuestionPanel/InputField", "Canvas/QuestionPanel/PickButton"}) {
        EXPECT_NE(check.find(control), nullptr) << control << "\n" << check.describe();
    }
}

}  // namespace

TEST(DemoLayout, TheLongestReplyScrollsInsideItsBoxAtEverySize) {
    for (const Vec2 size : test_support::checkedViewSizes()) {
        const std::string name = "glm-demo-" + test_support::sizeName(size);
        SCOPED_TRACE(name);
        DemoAtSize f(size);
        ASSERT_TRUE(f.p) << "no headless renderer";
        ASSERT_TRUE(f.replyWith(longestReply()));
        f.longQuestions();
        checkLayout(f.w, f.p, name);
        // Far taller than its box: it scrolls, and at its end it still keeps inside.
        EXPECT_GT(f.scroll()->maxOffset(), 0.0f);
        f.scroll()->scrollTo(f.scroll()->maxOffset());
        checkLayout(f.w, f.p, name + "-end");
    }
}

TEST(DemoLayout, EveryResizeLaysThePanelsOutAgain) {
    DemoAtSize f({1280, 720});
    ASSERT_TRUE(f.p) << "no headless renderer";
    ASSERT_TRUE(f.replyWith(longestReply()));
    f.longQuestions();
    for (const Vec2 size : test_support::checkedViewSizes()) {
        SCOPED_TRACE(test_support::sizeName(size));
        ASSERT_TRUE(test_support::resizeView(f.w, f.p, size));
        checkLayout(f.w, f.p, "glm-demo-resized-" + test_support::sizeName(size));
    }
}

// The reply scrolls by the wheel over it, by a mouse drag and by a finger,
// and a new reply starts at its top.
TEST(DemoLayout, TheReplyScrollsByWheelDragAndTouch) {
    DemoAtSize f({720, 1280});
    ASSERT_TRUE(f.p) << "no headless renderer";
    ASSERT_TRUE(f.replyWith(longestReply()));
    f.w.runFrames(2);
    RawInput& raw = RawInput::of(f.w);
    ui::UiSystem& ui = ui::UiSystem::of(f.w);
    const Vec2 centre = ui.localToScreen(*f.w.find("ReplyView"), {0, 0}).value();
    auto scroll = f.scroll();
    ASSERT_EQ(scroll->offset(), 0.0f);

    raw.post(raw::MouseMoveEvent{centre});
    raw.post(raw::ScrollEvent{{0, -2}});  // the wheel turned towards the player: further down
    f.w.frame(1.0f / 60.0f);
    const float afterWheel = scroll->offset();
    EXPECT_GT(afterWheel, 0.0f);

    // A mouse drag upwards shows more of what lies below.
    raw.post(raw::MouseButtonEvent{MouseButton::Left, true, centre});
    f.w.frame(1.0f / 60.0f);
    for (int step = 1; step <= 10; ++step) {
        raw.post(raw::MouseMoveEvent{centre - Vec2{0, 20.0f * static_cast<float>(step)}});
        f.w.frame(1.0f / 60.0f);
    }
    raw.post(raw::MouseButtonEvent{MouseButton::Left, false, centre - Vec2{0, 200}});
    f.w.frame(1.0f / 60.0f);
    const float afterDrag = scroll->offset();
    EXPECT_GT(afterDrag, afterWheel + 100.0f);

    // A finger dragging downwards goes back up.
    raw.post(raw::TouchEvent{7, raw::TouchEvent::Phase::Down, centre});
    f.w.frame(1.0f / 60.0f);
    for (int step = 1; step <= 5; ++step) {
        raw.post(raw::TouchEvent{7, raw::TouchEvent::Phase::Move,
                                 centre + Vec2{0, 20.0f * static_cast<float>(step)}});
        f.w.frame(1.0f / 60.0f);
    }
    raw.post(raw::TouchEvent{7, raw::TouchEvent::Phase::Up, centre + Vec2{0, 100}});
    f.w.frame(1.0f / 60.0f);
    EXPECT_LT(scroll->offset(), afterDrag - 40.0f);
    EXPECT_GT(scroll->offset(), 0.0f);

    // The next reply is read from its start.
    ASSERT_TRUE(f.replyWith(repeated("帽子沉默了片刻。", 900)));
    f.w.runFrames(2);
    EXPECT_EQ(scroll->offset(), 0.0f);
}
