#include "scenes/main/MainScene.h"

#include <string>

#include "engine/render/Art.h"
#include "engine/render/Camera.h"
#include "engine/ui/Build.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"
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

    ObjectRef canvas = w.createObject("Canvas");
    canvas->addComponent<ui::RectLayout>();
    auto c = canvas->addComponent<ui::Canvas>();
    c->referenceResolution = {1280, 1100};
    c->matchWidthOrHeight = 1.0f;

    // The hat, and its label that shows the current question.
    ObjectRef hat = ui::createElement(w, "Hat", canvas, {0.5f, 1.0f}, {-470, -40}, {220, 200}, {0.5f, 1.0f});
    auto hatImage = hat->addComponent<ui::Image>();
    hatImage->sprite = hatSprite();
    hatImage->preserveAspect = true;
    hatImage->raycastTarget = false;
    ObjectRef hatLabel =
        ui::createElement(w, "HatLabel", canvas, {0.5f, 1.0f}, {110, -40}, {880, 220}, {0.5f, 1.0f});
    auto question = ui::addLabel(hatLabel, "", 38, kQuestionInk, ui::TextAlign::MiddleLeft);
    auto generateText = hatLabel->addComponent<M_AIGenerateText>();

    // The container: its children are the answer buttons and nothing else.
    ObjectRef container =
        ui::createElement(w, "ButtonContainer", canvas, {0.5f, 1.0f}, {0, -340}, {900, 10}, {0.5f, 1.0f});
    auto qa = container->addComponent<M_AIQA>();
    qa->GenerateText = generateText;
    auto generate = container->addComponent<M_GenerateButtons>();
    generate->Duration = kButtonPause;
    container->addComponent<M_QuestionnaireSurvey>()->QuestionRemains = kQuestionBudget;
    auto records = container->addComponent<M_QAData>();

    // The template button: active, transparent, not pressable, and parked
    // off the view, outside the container, so that it never takes the pointer.
    ObjectRef model = ui::createElement(w, "AnswerButtonTemplate", canvas, {0.5f, 1.0f}, {0, 2000},
                                        {900, 120}, {0.5f, 1.0f});
    auto face = model->addComponent<ui::Image>();
    face->color = kParchment;
    face->cornerRadius = 22;
    model->addComponent<ui::CanvasGroup>()->setAlpha(0.0f);
    auto button = model->addComponent<ui::Button>();
    button->interactable = false;
    ObjectRef caption = ui::createElement(w, "Label", model, {0.5f, 0.5f}, {0, 0}, {860, 110});
    auto captionLabel = ui::addLabel(caption, "", 32, kInk, ui::TextAlign::MiddleLeft);
    captionLabel->raycastTarget = false;
    auto save = model->addComponent<M_ButtonSaveData>();
    save->QuestionText = question;
    // Record first, then start the next round (which replaces the question).
    button->onClick.add(save, &M_ButtonSaveData::SaveData);
    button->onClick.add(qa, &M_AIQA::SetOneRound);
    generate->ModelButton = button;

    // The typed answer: Enter or the button records it and starts the next round.
    ObjectRef fieldObject =
        ui::createElement(w, "AnswerField", canvas, {0.5f, 0.0f}, {-90, 50}, {720, 84}, {0.5f, 0.0f});
    auto fieldFace = fieldObject->addComponent<ui::Image>();
    fieldFace->color = kField;
    fieldFace->cornerRadius = 18;
    auto field = fieldObject->addComponent<ui::InputField>();
    ObjectRef fieldText = ui::createElement(w, "Text", fieldObject, {0.5f, 0.5f}, {0, 0}, {680, 70});
    field->textLabel = ui::addLabel(fieldText, "", 30, kQuestionInk, ui::TextAlign::MiddleLeft);
    ObjectRef fieldHint = ui::createElement(w, "Placeholder", fieldObject, {0.5f, 0.5f}, {0, 0}, {680, 70});
    field->placeholder = ui::addLabel(fieldHint, "Or type your own answer...", 30,
                                      kQuestionInk.withAlpha(0.45f), ui::TextAlign::MiddleLeft);
    auto inputSave = fieldObject->addComponent<M_InputSaveData>();
    inputSave->QuestionText = question;
    inputSave->QAData = records;
    auto typed = fieldObject->addComponent<TypedAnswerControl>();
    typed->save = inputSave;
    typed->questionnaire = qa;
    field->onSubmit.add(typed, &TypedAnswerControl::Submit);

    ObjectRef send =
        ui::createElement(w, "AnswerSend", canvas, {0.5f, 0.0f}, {380, 50}, {180, 84}, {0.5f, 0.0f});
    auto sendFace = send->addComponent<ui::Image>();
    sendFace->color = kHatBand;
    sendFace->cornerRadius = 18;
    auto sendButton = send->addComponent<ui::Button>();
    ObjectRef sendCaption = ui::createElement(w, "Label", send, {0.5f, 0.5f}, {0, 0}, {170, 80});
    ui::addLabel(sendCaption, "Answer", 30, kInk, ui::TextAlign::MiddleCenter)->raycastTarget = false;
    sendButton->onClick.add(typed, &TypedAnswerControl::Submit);
}

}  // namespace kinesis::main_scene
