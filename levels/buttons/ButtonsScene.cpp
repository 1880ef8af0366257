/*
 * Builds the button pattern level in code: camera, canvas, header, two 3 by 3 panels, progress bar
 * and game mode. Small helpers create an object with its rect and dress it; panel() combines them
 * and hands back the parts that buildScene wires together. Components that look up a neighbour on
 * their own object, such as B1ResetPlayer and B1SliderRate, are added after that neighbour. The
 * game mode comes last, since it refers to pieces of both panels and the bar.
 */
#include "ButtonsScene.h"

#include <string>

#include "B1ButtonData.h"
#include "B1GameMode.h"
#include "B1InteractControllr.h"
#include "B1LightUpButton.h"
#include "B1ModelClick.h"
#include "B1ResetPlayer.h"
#include "B1SliderRate.h"
#include "ButtonsLayout.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiSystem.h"

namespace kinesis::buttons {

using namespace engine;

namespace {

// Palette: a night-blue board, slate cells that glow amber when lit.
constexpr Color kBackdrop = Color::rgb8(22, 26, 40);
constexpr Color kPanel = Color::rgb8(36, 42, 62);
constexpr Color kTrack = Color::rgb8(44, 51, 76);
// Both the cells' starting image colour and their unselectedColor, so a reset restores the look
// the scene began with.
constexpr Color kUnlit = Color::rgb8(54, 62, 88);
constexpr Color kLit = Color::rgb8(255, 196, 72);
constexpr Color kTitle = Color::rgb8(240, 236, 226);
constexpr Color kHint = Color::rgb8(150, 160, 190);
constexpr Color kFill = Color::rgb8(110, 220, 140);

// Three cells and two gaps take 3 * 116 + 2 * 14 = 376 units, which leaves 22 on either side of
// the 420-unit panel.
constexpr float kCell = 116.0f;
constexpr float kGap = 14.0f;
constexpr float kPanelWidth = 420.0f;
constexpr float kPanelHeight = 480.0f;
// ButtonsLayout repeats this offset, the -10 height and the bar's size as literals for its wide
// arrangement; change them together. At 260 the two panels stand 100 units apart.
constexpr float kPanelX = 260.0f;

// With equal anchors, size is the real size; with anchors spread over the parent, it is added to
// the stretched extent, so a size of 0 fills the parent.
ObjectRef element(World& w, const std::string& name, ObjectRef parent, Vec2 anchorMin, Vec2 anchorMax,
                  Vec2 pos, Vec2 size, Vec2 pivot = {0.5f, 0.5f}) {
    ObjectRef o = w.createObject(name, parent);
    o->addComponent<ui::RectLayout>()->set(anchorMin, anchorMax, pivot, pos, size);
    return o;
}

Ref<ui::Image> image(ObjectRef o, Color c, float corner = 0.0f) {
    auto img = o->addComponent<ui::Image>();
    img->color = c;
    img->cornerRadius = corner;
    return img;
}

Ref<ui::Label> label(World& w, ObjectRef parent, const std::string& name, const std::string& text, Vec2 pos,
                     Vec2 size, float fontSize, Color c) {
    ObjectRef o = element(w, name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
    auto l = o->addComponent<ui::Label>();
    l->text = text;
    l->fontSize = fontSize;
    l->color = c;
    return l;
}

struct Panel {
    ObjectRef object;
    Ref<B1ButtonData> data;
    Ref<B1InteractControllr> interact;
};

Panel panel(World& w, ObjectRef canvas, const std::string& name, const std::string& title, float x,
            bool interactable, const ui::ColorTint& tint) {
    Panel p;
    p.object = element(w, name, canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, -10}, {kPanelWidth, kPanelHeight});
    image(p.object, kPanel, 28);
    label(w, p.object, name + "Title", title, {0, kPanelHeight * 0.5f - 40}, {kPanelWidth, 40}, 28, kTitle);

    // The data comes before the cells, since each one keeps a reference to it and is added to its
    // list.
    p.data = p.object->addComponent<B1ButtonData>();
    // Both counts start at 1 to match the cell names: row 2, column 3 is "Cell23" and sits at
    // index 5 of ButtonList.
    for (int row = 1; row <= 3; ++row) {
        for (int column = 1; column <= 3; ++column) {
            // Cells are 116 + 14 = 130 units apart around column 2 and row 2; the -30 shifts the
            // grid down to clear the title. Row 1, column 3 lands at (130, 100), row 3, column 1
            // at (-130, -160).
            const Vec2 pos{(column - 2) * (kCell + kGap), -30 - (row - 2) * (kCell + kGap)};
            ObjectRef cell = element(w, "Cell" + std::to_string(row) + std::to_string(column), p.object,
                                     {0.5f, 0.5f}, {0.5f, 0.5f}, pos, {kCell, kCell});
            image(cell, kUnlit, 18);
            auto button = cell->addComponent<ui::Button>();
            button->interactable = interactable;
            button->colors = tint;
            auto light = cell->addComponent<B1LightUpButton>();
            light->buttonData = p.data;
            light->selectedColor = kLit;
            light->unselectedColor = kUnlit;
            p.data->ButtonList.push_back(light);  // grid order: row by row
        }
    }
    p.interact = p.object->addComponent<B1InteractControllr>();
    return p;
}

}  // namespace

void buildScene(World& w) {
    ui::UiSystem::of(w);

    ObjectRef cam = w.createObject("Main Camera");
    cam->setPosition({0, 0, -10});
    cam->addComponent<Camera>()->background = kBackdrop;

    ObjectRef canvas = w.createObject("Canvas");
    canvas->addComponent<ui::RectLayout>();
    auto c = canvas->addComponent<ui::Canvas>();
    c->referenceResolution = {1280, 720};
    c->matchWidthOrHeight = 0.5f;

    // The camera's clear paints the backdrop: a full-screen image would cost a whole extra fill.
    ObjectRef header = element(w, "Header", canvas, {0.5f, 1}, {0.5f, 1}, {0, -20}, {540, 90}, {0.5f, 1});
    label(w, header, "Title", "Copy the pattern", {0, 18}, {540, 50}, 40, kTitle);
    label(w, header, "Hint", "A press flips its whole row and column", {0, -26}, {540, 30}, 22, kHint);

    // The model only shows its pattern until the first round is won: no dimming while it is locked.
    ui::ColorTint modelTint;
    modelTint.disabled = Color::white();
    ui::ColorTint playerTint;
    playerTint.highlighted = Color{0.93f, 0.93f, 0.97f, 1.0f};
    playerTint.pressed = Color{0.72f, 0.72f, 0.78f, 1.0f};
    playerTint.disabled = Color{0.84f, 0.84f, 0.88f, 1.0f};  // locked while the next round is dealt

    Panel model = panel(w, canvas, "ModelPanel", "Model", -kPanelX, false, modelTint);
    Panel player = panel(w, canvas, "PlayerPanel", "Your panel", kPanelX, true, playerTint);
    // Added after panel(), because its onCreate looks for the B1ButtonData that panel() puts on
    // the same object.
    auto reset = player.object->addComponent<B1ResetPlayer>();

    // Progress: a rounded track with a fill that grows from the left.
    ObjectRef bar = element(w, "ProgressSlider", canvas, {0.5f, 0}, {0.5f, 0}, {0, 42}, {620, 22});
    image(bar, kTrack, 11);
    ObjectRef area = element(w, "Fill Area", bar, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    // Both x anchors at 0 and no width: the fill starts empty at the left edge.
    ObjectRef fill = element(w, "Fill", area, {0, 0}, {0, 1}, {0, 0}, {0, 0});
    image(fill, kFill, 11);
    // A child of the bar, so its position counts from the bar's centre: 370 to the left with a
    // width of 120, it ends at -310, the bar's own left end.
    auto progressLabel = label(w, bar, "ProgressLabel", "Progress", {-370, 0}, {120, 30}, 20, kHint);
    auto slider = bar->addComponent<ui::Slider>();
    slider->fillRect = fill->getComponent<ui::RectLayout>();
    slider->interactable = false;  // it shows progress; the player does not drag it
    slider->colors.disabled = Color::white();
    // Comes after the slider, which B1SliderRate fetches in onCreate and sets to 0; with a rate of
    // 5, a won round adds 0.2.
    auto rate = bar->addComponent<B1SliderRate>();
    rate->rate = kRate;

    auto layout = canvas->addComponent<ButtonsLayout>();
    layout->canvas = c;
    layout->model = model.object->getComponent<ui::RectLayout>();
    layout->player = player.object->getComponent<ui::RectLayout>();
    layout->progress = bar->getComponent<ui::RectLayout>();
    layout->progressLabel = progressLabel->gameObject().getComponent<ui::RectLayout>();

    ObjectRef mode = w.createObject("GameMode");
    auto modelClick = mode->addComponent<B1ModelClick>();
    modelClick->buttonData = model.data;
    modelClick->OperationTimes = kOperationTimes;
    auto game = mode->addComponent<B1GameMode>();
    game->Player = player.data;
    game->ResetPlayer = reset;
    game->playerInteract = player.interact;
    game->ModelClick = modelClick;
    game->modelInteract = model.interact;
    game->sliderRate = rate;
    game->WaitDuration = kWaitDuration;
}

}  // namespace kinesis::buttons
