#include "scenes/main/MainScene.h"

#include <algorithm>
#include <string>

#include "engine/render/Art.h"
#include "engine/render/Camera.h"
#include "engine/ui/AdaptiveLayout.h"
#include "engine/ui/Build.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiSystem.h"
#include "scenes/main/M_AIGenerateText.h"
#include "scenes/main/M_AIQA.h"
#include "scenes/main/M_ButtonSaveData.h"
#include "scenes/main/M_GameMode.h"
#include "scenes/main/M_GenerateButtons.h"
#include "scenes/main/M_InputSaveData.h"
#include "scenes/main/M_QAData.h"
#include "scenes/main/M_QuestionnaireSurvey.h"
#include "scenes/main/TypedAnswerControl.h"

namespace kinesis::main_scene {

using namespace engine;

namespace {

// Candle-lit hall: deep plum backdrop, parchment buttons, gold hat band.
constexpr Color kBackdrop = Color::rgb8(28, 20, 38);
constexpr Color kParchment = Color::rgb8(236, 222, 190);
constexpr Color kInk = Color::rgb8(48, 32, 24);
constexpr Color kQuestionInk = Color::rgb8(246, 236, 210);
constexpr Color kHatCloth = Color::rgb8(92, 64, 46);
constexpr Color kHatShade = Color::rgb8(64, 44, 32);
constexpr Color kHatBand = Color::rgb8(212, 168, 64);
constexpr Color kField = Color::rgb8(52, 40, 62);

// Canvas units.
constexpr Vec2 kHatSize{150, 136};
constexpr float kBarHeight = 84.0f;  // the typed-answer row
constexpr float kSendWidth = 180.0f;
constexpr float kAnswerHeight = 120.0f;  // a button; the rows are M_GenerateButtons::kRowStep apart
// Views at least this much wider than tall are laid out side by side.
constexpr float kSidewaysAspect = 1.25f;

// A wizard's hat: a slumped cone with a crooked tip over a wide brim.
SpritePtr hatSprite() {
    Image img = art::blank(220, 200);
    art::fillEllipse(img, {110, 168}, {104, 24}, kHatShade);
    art::fillPolygon(img, {{40, 164}, {180, 164}, {138, 70}, {150, 30}, {112, 12}, {118, 52}, {84, 96}},
                     kHatCloth);
    art::fillPolygon(img, {{48, 150}, {172, 150}, {166, 164}, {54, 164}}, kHatBand);
    art::fillEllipse(img, {110, 170}, {100, 14}, kHatCloth);
    art::drawLine(img, {96, 120}, {108, 112}, 3, kHatShade);  // the eyes and mouth of the persona
    art::drawLine(img, {124, 112}, {136, 120}, 3, kHatShade);
    art::drawLine(img, {100, 136}, {132, 134}, 3, kHatShade);
    art::addNoise(img, 0.06f, 6, 7);
    return std::make_shared<Sprite>(std::move(img));
}

}  // namespace

void buildScene(World& w) {
    ui::UiSystem::of(w);

    ObjectRef cam = w.createObject("Main Camera");
    cam->setPosition({0, 0, -10});
    cam->addComponent<Camera>()->background = kBackdrop;
    w.createObject("GameMode")->addComponent<M_GameMode>();

    // The reference square fits upright and sideways views alike; the
    // arrangement below uses what the longer side adds.
    ObjectRef canvas = w.createObject("Canvas");
    canvas->addComponent<ui::RectLayout>();
    auto c = canvas->addComponent<ui::Canvas>();
    c->referenceResolution = {800, 800};
    c->fit = ui::Canvas::Fit::Expand;

    // The hat, and its label that shows the current question.
    ObjectRef hat = ui::createElement(w, "Hat", canvas, {0.5f, 1.0f}, {0, 0}, kHatSize, {0.5f, 1.0f});
    auto hatImage = hat->addComponent<ui::Image>();
    hatImage->sprite = hatSprite();
    hatImage->preserveAspect = true;
    hatImage->raycastTarget = false;
    ObjectRef hatLabel = ui::createElement(w, "HatLabel", canvas, {0.5f, 1.0f}, {0, 0}, {600, 300});
    auto question = ui::addLabel(hatLabel, "", 34, kQuestionInk, ui::TextAlign::UpperLeft);
    question->minFontSize = 16;
    auto generateText = hatLabel->addComponent<M_AIGenerateText>();

    // The answer column scrolls when it is taller than its place. Its
    // content is the container, whose children are the answer buttons and
    // nothing else.
    ObjectRef answers = ui::createElement(w, "Answers", canvas, {0.5f, 0.5f}, {0, 0}, {600, 400});
    auto scroll = ui::addScrollView(w, answers, "ButtonContainer", 10);
    ObjectRef container = scroll->content->object();
    auto qa = container->addComponent<M_AIQA>();
    qa->GenerateText = generateText;
    auto generate = container->addComponent<M_GenerateButtons>();
    generate->Duration = kButtonPause;
    container->addComponent<M_QuestionnaireSurvey>()->QuestionRemains = kQuestionBudget;
    auto records = container->addComponent<M_QAData>();

    // The template button: active, transparent, not pressable, and parked
    // off the view, outside the container, so that it never takes the
    // pointer. Its clones span the container's width.
    ObjectRef model =
        ui::createElement(w, "AnswerButtonTemplate", canvas,
                          {{0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 1.0f}, {0, 2000}, {0, kAnswerHeight}});
    auto face = model->addComponent<ui::Image>();
    face->color = kParchment;
    face->cornerRadius = 22;
    model->addComponent<ui::CanvasGroup>()->setAlpha(0.0f);
    auto button = model->addComponent<ui::Button>();
    button->interactable = false;
    ObjectRef caption = ui::createElement(w, "Label", model, ui::insetPlacement(20, 8, 20, 8));
    auto captionLabel = ui::addLabel(caption, "", 28, kInk, ui::TextAlign::MiddleLeft);
    captionLabel->minFontSize = 14;
    captionLabel->raycastTarget = false;
    auto save = model->addComponent<M_ButtonSaveData>();
    save->QuestionText = question;
    // Record first, then start the next round (which replaces the question).
    button->onClick.add(save, &M_ButtonSaveData::SaveData);
    button->onClick.add(qa, &M_AIQA::SetOneRound);
    generate->ModelButton = button;

    // The typed answer: Enter or the button records it and starts the next round.
    ObjectRef fieldObject =
        ui::createElement(w, "AnswerField", canvas, {0.5f, 0.0f}, {0, 0}, {600, kBarHeight});
    auto fieldFace = fieldObject->addComponent<ui::Image>();
    fieldFace->color = kField;
    fieldFace->cornerRadius = 18;
    auto field = fieldObject->addComponent<ui::InputField>();
    // The typed text is clipped to the field however long it grows.
    ObjectRef fieldText = ui::createElement(w, "Text", fieldObject, ui::insetPlacement(20, 7, 20, 7));
    fieldText->addComponent<ui::RectMask>();
    field->textLabel = ui::addLabel(fieldText, "", 28, kQuestionInk, ui::TextAlign::MiddleLeft);
    field->textLabel->wrap = false;
    ObjectRef fieldHint = ui::createElement(w, "Placeholder", fieldObject, ui::insetPlacement(20, 7, 20, 7));
    field->placeholder = ui::addLabel(fieldHint, "Or type your own answer...", 28,
                                      kQuestionInk.withAlpha(0.45f), ui::TextAlign::MiddleLeft);
    field->placeholder->wrap = false;
    field->placeholder->minFontSize = 16;
    auto inputSave = fieldObject->addComponent<M_InputSaveData>();
    inputSave->QuestionText = question;
    inputSave->QAData = records;
    auto typed = fieldObject->addComponent<TypedAnswerControl>();
    typed->save = inputSave;
    typed->questionnaire = qa;
    typed->field = field;
    field->onSubmit.add(typed, &TypedAnswerControl::Submit);

    ObjectRef send = ui::createElement(w, "AnswerSend", canvas, {1.0f, 0.0f}, {0, 0},
                                       {kSendWidth, kBarHeight}, {1.0f, 0.0f});
    auto sendFace = send->addComponent<ui::Image>();
    sendFace->color = kHatBand;
    sendFace->cornerRadius = 18;
    auto sendButton = send->addComponent<ui::Button>();
    ObjectRef sendCaption = ui::createElement(w, "Label", send, ui::insetPlacement(8, 4, 8, 4));
    ui::addLabel(sendCaption, "Answer", 28, kInk, ui::TextAlign::MiddleCenter)->raycastTarget = false;
    sendButton->onClick.add(typed, &TypedAnswerControl::Submit);
    typed->button = sendButton;

    canvas->addComponent<ui::AdaptiveLayout>()->arrange = [hat, hatLabel, answers, fieldObject,
                                                           send](Vec2 size) {
        const Arrangement a = arrange(size);
        ui::place(hat, a.hat);
        ui::place(hatLabel, a.question);
        ui::place(answers, a.answers);
        ui::place(fieldObject, a.field);
        ui::place(send, a.send);
    };
}

Arrangement arrange(Vec2 canvas) {
    constexpr float m = 24.0f;    // margin at the view's edges
    constexpr float gap = 16.0f;  // between neighbours
    Arrangement a;
    const float barTop = m + kBarHeight + gap;
    a.send = ui::cornerPlacement({1.0f, 0.0f}, {m, m}, {kSendWidth, kBarHeight});
    const float belowHat = m + kHatSize.y + gap;
    if (canvas.x >= canvas.y * kSidewaysAspect) {
        // Sideways: the hat and its question on the left, the answers on the right.
        const float left = std::clamp(canvas.x * 0.4f, 360.0f, 640.0f);
        const float right = m + left + 2.0f * gap;
        a.hat = {{0.0f, 1.0f}, {0.0f, 1.0f}, {0.5f, 1.0f}, {m + left * 0.5f, -m}, kHatSize};
        a.question = {
            {0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 1.0f}, {m, -belowHat}, {left, canvas.y - belowHat - m}};
        a.answers = ui::insetPlacement(right, m, m, barTop);
        a.field = ui::bottomPlacement(right, m, m + kSendWidth + gap, kBarHeight);
    } else {
        // Upright: the hat, its question across the view, the answers beneath.
        const float questionHeight = std::clamp(canvas.y * 0.3f, 220.0f, 520.0f);
        a.hat = {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.5f, 1.0f}, {0, -m}, kHatSize};
        a.question = ui::topPlacement(m, belowHat, m, questionHeight);
        a.answers = ui::insetPlacement(m, belowHat + questionHeight + gap, m, barTop);
        a.field = ui::bottomPlacement(m, m, m + kSendWidth + gap, kBarHeight);
    }
    return a;
}

}  // namespace kinesis::main_scene
