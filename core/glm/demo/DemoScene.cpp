/*
 * Builds the demo's objects and leaves their geometry to a separate pass. buildDemoScene creates
 * the camera, the canvas and two panels, gives each panel its component, and wires fields, buttons
 * and labels to it. It then gathers the elements in a DemoParts, which the canvas's AdaptiveLayout
 * callback hands to arrangeDemo together with the canvas size. Positions and sizes given at
 * creation are therefore provisional, and lasting changes to them belong in arrangeDemo.
 */
#include "core/glm/demo/DemoScene.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/glm/demo/GlmConversation.h"
#include "core/glm/demo/GlmFunctionCall.h"
#include "engine/render/Camera.h"
#include "engine/ui/AdaptiveLayout.h"
#include "engine/ui/Build.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiSystem.h"

namespace kinesis::glm {

using namespace engine;

namespace {

constexpr Color kBackdrop = Color::rgb8(24, 28, 36);
constexpr Color kPanel = Color::rgb8(40, 46, 60);
// Also the caption colour on buttons, where it stands dark against kAccent.
constexpr Color kField = Color::rgb8(28, 32, 42);
constexpr Color kAccent = Color::rgb8(110, 170, 240);
constexpr Color kText = Color::rgb8(232, 236, 244);
constexpr Color kDim = Color::rgb8(150, 158, 176);

// Canvas units.
constexpr float kMargin = 24.0f;
constexpr float kInset = 20.0f;  // inside a panel
constexpr float kGap = 12.0f;
constexpr float kTitleHeight = 40.0f;
constexpr float kRowHeight = 64.0f;  // a field and its button
constexpr float kButtonWidth = 130.0f;
constexpr float kCaptionHeight = 30.0f;
constexpr float kExtraHeight = 30.0f;
// Views at least this much wider than tall show the panels side by side.
constexpr float kSidewaysAspect = 1.25f;

// Makes a text in a fixed box whose font may shrink to 60 percent, so a title of size 30 goes down
// to 18 at the least. Text of unbounded length belongs in scrolledText instead.
Ref<ui::Label> label(World& w, ObjectRef parent, const std::string& name, const std::string& text,
                     float fontSize, Color c, ui::TextAlign align = ui::TextAlign::UpperLeft) {
    auto l = ui::addLabel(ui::createElement(w, name, parent, {0.5f, 0.5f}, {0, 0}, {100, 40}), text, fontSize,
                          c, align);
    // Texts of the service and the player shrink to keep inside their boxes.
    l->minFontSize = fontSize * 0.6f;
    return l;
}

// A text of the service that scrolls inside the view it is given.
Ref<ui::Label> scrolledText(World& w, ObjectRef view, const std::string& name, float fontSize, Color c) {
    auto scroll = ui::addScrollView(w, view, name, fontSize);
    auto l = ui::addLabel(scroll->content->object(), "", fontSize, c, ui::TextAlign::UpperLeft);
    // The label grows with its text, which gives the view something to scroll.
    l->fitHeight = true;
    return l;
}

void panelFace(ObjectRef o, Color c) {
    auto img = o->addComponent<ui::Image>();
    img->color = c;
    img->cornerRadius = 18;
}

// Builds a face with two labels over each other at the same inset, one for the typed text and one
// for the hint. Connecting onSubmit is left to the caller.
Ref<ui::InputField> field(World& w, ObjectRef parent, const std::string& hint) {
    ObjectRef o = ui::createElement(w, "InputField", parent, {0.5f, 0.5f}, {0, 0}, {300, kRowHeight});
    panelFace(o, kField);
    auto f = o->addComponent<ui::InputField>();
    // One line each; the typed text is clipped to the field however long it grows.
    f->textLabel = ui::addLabel(ui::createElement(w, "Text", o, ui::insetPlacement(12, 6, 12, 6)), "", 24,
                                kText, ui::TextAlign::MiddleLeft);
    f->textLabel->wrap = false;
    // The mask sits on the label, not the field, so the text is cut at the 12 unit inset and not
    // at the field's edge.
    f->textLabel->object()->addComponent<ui::RectMask>();
    f->placeholder = ui::addLabel(ui::createElement(w, "Placeholder", o, ui::insetPlacement(12, 6, 12, 6)),
                                  hint, 24, kDim, ui::TextAlign::MiddleLeft);
    f->placeholder->wrap = false;
    // The hint has no mask, so a long one shrinks from 24 to as little as 14 to fit.
    f->placeholder->minFontSize = 14;
    return f;
}

// The object is named after its caption, so "Send" makes "SendButton". The caller adds the click
// handler to the returned button.
Ref<ui::Button> button(World& w, ObjectRef parent, const std::string& caption) {
    ObjectRef o = ui::createElement(w, caption + "Button", parent, {1.0f, 0.0f}, {0, 0},
                                    {kButtonWidth, kRowHeight}, {1.0f, 0.0f});
    panelFace(o, kAccent);
    // The caption lies over the face; with raycastTarget off it does not take the pointer hits
    // meant for the button.
    ui::addLabel(ui::createElement(w, "Label", o, ui::insetPlacement(6, 4, 6, 4)), caption, 26, kField,
                 ui::TextAlign::MiddleCenter)
        ->raycastTarget = false;
    return o->addComponent<ui::Button>();
}

}  // namespace

void buildDemoScene(World& w) {
    ui::UiSystem::of(w);
    ObjectRef cam = w.createObject("Main Camera");
    cam->setPosition({0, 0, -10});
    cam->addComponent<Camera>()->background = kBackdrop;

    // The reference square fits upright and sideways views alike.
    ObjectRef canvas = w.createObject("Canvas");
    canvas->addComponent<ui::RectLayout>();
    auto c = canvas->addComponent<ui::Canvas>();
    c->referenceResolution = {800, 800};
    c->fit = ui::Canvas::Fit::Expand;

    // The chat with the hat: the reply scrolls inside its box.
    ObjectRef chat = ui::createElement(w, "ChatPanel", canvas, {0.5f, 0.5f}, {0, 0}, {600, 660});
    panelFace(chat, kPanel);
    ObjectRef chatTitle = label(w, chat, "Title", "Chat with the hat", 30, kText)->object();
    auto conversation = chat->addComponent<GlmConversation>();
    ObjectRef replyView =
        ui::createElement(w, "ReplyView", chat, ui::insetPlacement(kInset, 68, kInset, 100));
    auto scroll = ui::addScrollView(w, replyView, "Reply", 40);
    auto reply = ui::addLabel(scroll->content->object(), "", 24, kText, ui::TextAlign::UpperLeft);
    reply->fitHeight = true;
    conversation->glmText = reply;
    conversation->playerInputField = field(w, chat, "Say something...");
    auto send = button(w, chat, "Send");
    // The click and the field's submit event share one handler, so both ways of sending read and
    // clear the field alike.
    send->onClick.add(conversation, &GlmConversation::SendPlayerResponse);
    conversation->playerInputField->onSubmit.add(conversation, &GlmConversation::SendPlayerResponse);

    // The extraction of two test questions.
    ObjectRef extract = ui::createElement(w, "QuestionPanel", canvas, {0.5f, 0.5f}, {0, 0}, {600, 660});
    panelFace(extract, kPanel);
    ObjectRef extractTitle =
        label(w, extract, "Title", "Pick two test questions out of a text", 30, kText)->object();
    auto call = extract->addComponent<GlmFunctionCall>();
    call->_playerInputField = field(w, extract, "Paste a text with two questions...");
    auto pick = button(w, extract, "Pick");
    pick->onClick.add(call, &GlmFunctionCall::CreateAvatar);
    ObjectRef firstCaption = label(w, extract, "FirstCaption", "First question", 22, kDim)->object();
    ObjectRef firstView = ui::createElement(w, "FirstView", extract, {0.5f, 0.5f}, {0, 0}, {100, 100});
    // This label receives answer_one, and _weaponDescriptionText below receives answer_two.
    call->_weaponNameText = scrolledText(w, firstView, "First", 24, kText);
    ObjectRef secondCaption = label(w, extract, "SecondCaption", "Second question", 22, kDim)->object();
    ObjectRef secondView = ui::createElement(w, "SecondView", extract, {0.5f, 0.5f}, {0, 0}, {100, 100});
    call->_weaponDescriptionText = scrolledText(w, secondView, "Second", 24, kText);
    call->_weaponPriceText = label(w, extract, "Extra1", "", 20, kDim);
    call->_damageTypeText = label(w, extract, "Extra2", "", 20, kDim);

    // The values are matched to the members by position, and all have the same type, so a swapped
    // pair would compile and put elements in each other's places. Keep this order equal to the
    // declaration of DemoParts.
    const DemoParts parts{chat,
                          chatTitle,
                          replyView,
                          conversation->playerInputField->object(),
                          send->object(),
                          extract,
                          extractTitle,
                          call->_playerInputField->object(),
                          pick->object(),
                          firstCaption,
                          firstView,
                          secondCaption,
                          secondView,
                          call->_weaponPriceText->object(),
                          call->_damageTypeText->object()};
    // The handles are captured by value because the callback outlives this function and its local
    // variables.
    canvas->addComponent<ui::AdaptiveLayout>()->arrange = [parts](Vec2 size) { arrangeDemo(parts, size); };
}

// Works from the canvas size alone and keeps nothing between calls, so it can run again after
// every resize.
void arrangeDemo(const DemoParts& p, Vec2 canvas) {
    constexpr float m = kMargin;
    Vec2 chatSize, extractSize;
    // The bound itself counts as sideways: at 1000 by 800 the test is 1000 >= 800 * 1.25. A square
    // canvas is upright.
    if (canvas.x >= canvas.y * kSidewaysAspect) {
        // Sideways: the panels side by side, as tall as the view.
        const float width = std::min((canvas.x - 3.0f * m) * 0.5f, 760.0f);
        const float height = canvas.y - 2.0f * m;
        // At 1000 by 800 each panel is (1000 - 72) / 2 = 464 wide and 800 - 48 = 752 tall. The cap
        // of 760 takes hold from a canvas width of 1592.
        chatSize = extractSize = {width, height};
        // The chat's right edge lies half a margin left of the centre and the extraction's left
        // edge half a margin right of it, which leaves one full margin between them.
        ui::place(p.chat, {{0.5f, 0.5f}, {0.5f, 0.5f}, {1.0f, 0.5f}, {-m * 0.5f, 0}, chatSize});
        ui::place(p.extract, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.5f}, {m * 0.5f, 0}, extractSize});
    } else {
        // Upright: the chat above, the extraction below, as wide as the view.
        const float height = canvas.y - 3.0f * m;
        // Margins above, between and below take 72 units, so at 800 by 800 each panel is 752 wide
        // and 364 tall.
        chatSize = extractSize = {canvas.x - 2.0f * m, height * 0.5f};
        ui::place(p.chat, ui::topPlacement(m, m, m, chatSize.y));
        ui::place(p.extract, ui::bottomPlacement(m, m, m, extractSize.y));
    }

    // Content starts 16 + 40 + 12 = 68 units below the panel's top, and a field leaves 20 + 130 +
    // 12 = 162 units on its right for the button.
    const float belowTitle = 16.0f + kTitleHeight + kGap;
    const float besideButton = kInset + kButtonWidth + kGap;
    ui::place(p.chatTitle, ui::topPlacement(kInset, 16, kInset, kTitleHeight));
    ui::place(p.replyView, ui::insetPlacement(kInset, belowTitle, kInset, kInset + kRowHeight + 16.0f));
    ui::place(p.chatField, ui::bottomPlacement(kInset, kInset, besideButton, kRowHeight));
    ui::place(p.send,
              {{1.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 0.0f}, {-kInset, kInset}, {kButtonWidth, kRowHeight}});

    ui::place(p.extractTitle, ui::topPlacement(kInset, 16, kInset, kTitleHeight));
    ui::place(p.extractField, ui::topPlacement(kInset, belowTitle, besideButton, kRowHeight));
    // Hangs from the top right corner, level with its field under the title, while Send stands on
    // the bottom right. Offsets grow upwards, hence the negative belowTitle.
    ui::place(p.pick,
              {{1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}, {-kInset, -belowTitle}, {kButtonWidth, kRowHeight}});
    // Beneath the field: caption, question, caption, question, and the two extra lines.
    float top = belowTitle + kRowHeight + 16.0f;
    // Six rows have five gaps of 8 between them, so everything but the two questions takes 60 + 60
    // + 40 = 160 units.
    const float fixed = 2.0f * kCaptionHeight + 2.0f * kExtraHeight + 5.0f * 8.0f;
    // The questions share the rest equally: a panel 752 tall gives (752 - 148 - 20 - 160) / 2 =
    // 212 each. Below a panel height of 408 the minimum of 40 applies.
    const float question = std::max(40.0f, (extractSize.y - top - kInset - fixed) * 0.5f);
    for (const auto& [part, height] :
         {std::pair{p.firstCaption, kCaptionHeight}, std::pair{p.first, question},
          std::pair{p.secondCaption, kCaptionHeight}, std::pair{p.second, question},
          std::pair{p.extra1, kExtraHeight}, std::pair{p.extra2, kExtraHeight}}) {
        // Each row starts 8 units beneath the one before, so the order of the list is the order on
        // screen.
        ui::place(part, ui::topPlacement(kInset, top, kInset, height));
        top += height + 8.0f;
    }
}

}  // namespace kinesis::glm
