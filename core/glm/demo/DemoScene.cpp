#include "core/glm/demo/DemoScene.h"

#include <string>

#include "core/glm/demo/GlmConversation.h"
#include "core/glm/demo/GlmFunctionCall.h"
#include "engine/render/Camera.h"
#include "engine/ui/Build.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiSystem.h"

namespace kinesis::glm {

using namespace engine;

namespace {

constexpr Color kBackdrop = Color::rgb8(24, 28, 36);
constexpr Color kPanel = Color::rgb8(40, 46, 60);
constexpr Color kField = Color::rgb8(28, 32, 42);
constexpr Color kAccent = Color::rgb8(110, 170, 240);
constexpr Color kText = Color::rgb8(232, 236, 244);
constexpr Color kDim = Color::rgb8(150, 158, 176);

Ref<ui::Label> label(World& w, ObjectRef parent, const std::string& name, const std::string& text, Vec2 pos,
                     Vec2 size, float fontSize, Color c, ui::TextAlign align = ui::TextAlign::UpperLeft) {
    return ui::addLabel(ui::createElement(w, name, parent, {0.5f, 0.5f}, pos, size), text, fontSize, c,
                        align);
}

void panelFace(ObjectRef o, Color c) {
    auto img = o->addComponent<ui::Image>();
    img->color = c;
    img->cornerRadius = 18;
}

Ref<ui::InputField> field(World& w, ObjectRef parent, const std::string& hint, Vec2 pos, Vec2 size) {
    ObjectRef o = ui::createElement(w, "InputField", parent, {0.5f, 0.5f}, pos, size);
    panelFace(o, kField);
    auto f = o->addComponent<ui::InputField>();
    f->textLabel = label(w, o, "Text", "", {0, 0}, size - Vec2{24, 12}, 24, kText, ui::TextAlign::MiddleLeft);
    f->placeholder =
        label(w, o, "Placeholder", hint, {0, 0}, size - Vec2{24, 12}, 24, kDim, ui::TextAlign::MiddleLeft);
    return f;
}

Ref<ui::Button> button(World& w, ObjectRef parent, const std::string& caption, Vec2 pos, Vec2 size) {
    ObjectRef o = ui::createElement(w, caption + "Button", parent, {0.5f, 0.5f}, pos, size);
    panelFace(o, kAccent);
    label(w, o, "Label", caption, {0, 0}, size, 26, kField, ui::TextAlign::MiddleCenter)->raycastTarget =
        false;
    return o->addComponent<ui::Button>();
}

}  // namespace

void buildDemoScene(World& w) {
    ui::UiSystem::of(w);
    ObjectRef cam = w.createObject("Main Camera");
    cam->setPosition({0, 0, -10});
    cam->addComponent<Camera>()->background = kBackdrop;

    ObjectRef canvas = w.createObject("Canvas");
    canvas->addComponent<ui::RectLayout>();
    auto c = canvas->addComponent<ui::Canvas>();
    c->referenceResolution = {1280, 720};

    // The chat with the hat.
    ObjectRef chat = ui::createElement(w, "ChatPanel", canvas, {0.5f, 0.5f}, {-320, 0}, {600, 660});
    panelFace(chat, kPanel);
    label(w, chat, "Title", "Chat with the hat", {0, 290}, {560, 40}, 30, kText);
    auto conversation = chat->addComponent<GlmConversation>();
    conversation->glmText = label(w, chat, "Reply", "", {0, 40}, {560, 440}, 24, kText);
    conversation->playerInputField = field(w, chat, "Say something...", {-70, -280}, {420, 64});
    auto send = button(w, chat, "Send", {215, -280}, {130, 64});
    send->onClick.add(conversation, &GlmConversation::SendPlayerResponse);
    conversation->playerInputField->onSubmit.add(conversation, &GlmConversation::SendPlayerResponse);

    // The extraction of two test questions.
    ObjectRef extract = ui::createElement(w, "QuestionPanel", canvas, {0.5f, 0.5f}, {320, 0}, {600, 660});
    panelFace(extract, kPanel);
    label(w, extract, "Title", "Pick two test questions out of a text", {0, 290}, {560, 40}, 30, kText);
    auto call = extract->addComponent<GlmFunctionCall>();
    call->_playerInputField = field(w, extract, "Paste a text with two questions...", {-70, 200}, {420, 64});
    auto pick = button(w, extract, "Pick", {215, 200}, {130, 64});
    pick->onClick.add(call, &GlmFunctionCall::CreateAvatar);
    label(w, extract, "FirstCaption", "First question", {0, 120}, {560, 30}, 22, kDim);
    call->_weaponNameText = label(w, extract, "First", "", {0, 50}, {560, 100}, 24, kText);
    label(w, extract, "SecondCaption", "Second question", {0, -30}, {560, 30}, 22, kDim);
    call->_weaponDescriptionText = label(w, extract, "Second", "", {0, -100}, {560, 100}, 24, kText);
    call->_weaponPriceText = label(w, extract, "Extra1", "", {0, -200}, {560, 40}, 20, kDim);
    call->_damageTypeText = label(w, extract, "Extra2", "", {0, -250}, {560, 40}, 20, kDim);
}

}  // namespace kinesis::glm
