/*
 * Builds the falling circles level: sprites painted in code, camera, backdrop, labels, two
 * inactive circle templates and a spawner. CloneSquare copies a template at a birth place and
 * activates the copy, which falls by its Rigidbody2D until Controller removes it on a press or
 * Destory removes it below the view. Both templates point to the one NewVantorScript on the score
 * label, so the label is made before them. The spawner's birth places are filled in before
 * CirclesLayout takes its list of them.
 */
#include "CirclesScene.h"

#include <cstdint>
#include <string>

#include "CirclesLayout.h"
#include "CloneSquare.h"
#include "Controller.h"
#include "Destory.h"
#include "NewVantorScript.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Art.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiSystem.h"

namespace kinesis::circles {

using namespace engine;

namespace {

constexpr Color kSkyTop = Color::rgb8(16, 20, 42);
constexpr Color kSkyBottom = Color::rgb8(46, 30, 68);
constexpr Color kText = Color::rgb8(244, 240, 232);
constexpr Color kHint = Color::rgb8(168, 170, 200);

constexpr int kCirclePx = 128;
constexpr float kViewHalfWidth = 9.0f;  // a little over the 16:9 view at lens size 5

// A glossy ball: a darker rim, the body, and a soft highlight to the upper left.
SpritePtr ballSprite(Color rim, Color body, Color shine, const std::string& name) {
    Image img = art::blank(kCirclePx, kCirclePx);
    const Vec2 c{kCirclePx * 0.5f, kCirclePx * 0.5f};
    // Two pixels stay clear at the border: r is 62, and the body's 56 leaves a rim 6 wide.
    const float r = kCirclePx * 0.5f - 2.0f;
    art::fillCircle(img, c, r, rim);
    art::fillCircle(img, c, r - 6.0f, body);
    // Six discs on one centre shrink from about 28.5 to 11 pixels while their alpha grows from
    // 0.14 to 0.24; stacked, they brighten towards the middle and keep a soft edge.
    for (int i = 0; i < 6; ++i) {
        const float k = static_cast<float>(i) / 6.0f;
        art::fillCircle(img, c + Vec2{-r * 0.3f, -r * 0.32f}, r * (0.46f - 0.34f * k),
                        shine.withAlpha(0.14f + 0.12f * k));
    }
    // At 128 pixels per unit the picture is exactly as wide as the collider, 2 * kCircleRadius, so
    // changing that radius scales both.
    return Sprite::create(std::move(img), static_cast<float>(kCirclePx) / (2.0f * kCircleRadius),
                          {0.5f, 0.5f}, Sprite::Wrap::Clamp, name);
}

// Night-sky backdrop with faint motes, wider than the view.
SpritePtr backdropSprite() {
    constexpr int w = 360;
    constexpr int h = 200;
    Image img = art::blank(w, h, kSkyTop);
    art::verticalGradient(img, kSkyTop, kSkyBottom);
    // A fixed scatter from a small integer hash, the same on every run.
    std::uint32_t seed = 0x9E3779B9u;
    // Gives whole numbers from 0 to range - 1. The seed must not be 0, since shifts and xors would
    // then keep it at 0.
    auto next = [&seed](std::uint32_t range) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        return static_cast<float>(seed % range);
    };
    for (int i = 0; i < 70; ++i) {
        // Separate statements fix the order of the draws, which C++ leaves open among the
        // arguments of one call.
        const float x = next(w);
        const float y = next(h);
        const float size = 0.6f + next(4) * 0.45f;
        art::fillCircle(img, {x, y}, size, Color{1, 1, 1, 0.06f + 0.035f * next(3)});
    }
    // 360 pixels over 18 units is 20 pixels per unit, so the 200 rows cover 10 units, the height
    // of a view at lens size 5.
    return Sprite::create(std::move(img), static_cast<float>(w) / (2.0f * kViewHalfWidth), {0.5f, 0.5f},
                          Sprite::Wrap::Clamp, "backdrop");
}

ObjectRef circleTemplate(World& w, const std::string& name, CircleType type, SpritePtr sprite,
                         Ref<NewVantorScript> score) {
    ObjectRef o = w.createObject(name);
    o->setPosition({0, 20, 0});  // out of sight; clones are placed at a birth place
    // Inactive so that the template itself neither falls nor takes presses; CloneSquare activates
    // each clone.
    o->setActive(false);
    auto renderer = o->addComponent<SpriteRenderer>();
    renderer->sprite = std::move(sprite);
    renderer->sortingOrder = 1;
    // A trigger: circles fall through one another and still take presses.
    auto collider = o->addComponent<CircleCollider2D>();
    collider->setRadius(kCircleRadius);
    collider->setTrigger(true);
    auto body = o->addComponent<Rigidbody2D>();
    body->setGravityScale(kGravityScale);
    auto controller = o->addComponent<Controller>();
    controller->newVantorScript = score;
    // Needed for white circles, since a Controller starts out as Red.
    controller->setCircleType(type);
    o->addComponent<Destory>();
    return o;
}

// One value serves as both anchors and the pivot, so pos runs from a canvas corner to the label's
// same corner: (1, 1) with (-32, -28) sits 32 in from the right and 28 down.
Ref<ui::Label> label(World& w, ObjectRef canvas, const std::string& name, const std::string& text,
                     Vec2 anchor, Vec2 pos, Vec2 size, float fontSize, ui::TextAlign align, Color color) {
    ObjectRef o = w.createObject(name, canvas);
    o->addComponent<ui::RectLayout>()->set(anchor, anchor, anchor, pos, size);
    auto l = o->addComponent<ui::Label>();
    l->text = text;
    l->fontSize = fontSize;
    l->alignment = align;
    l->color = color;
    return l;
}

}  // namespace

void buildScene(World& w) {
    ui::UiSystem::of(w);
    Physics2D::of(w);

    ObjectRef cam = w.createObject("Main Camera");
    cam->setPosition({0, 0, -10});
    auto camera = cam->addComponent<Camera>();
    camera->orthographicSize = 5.0f;
    camera->background = kSkyTop;

    ObjectRef sky = w.createObject("Backdrop");
    auto skyRenderer = sky->addComponent<SpriteRenderer>();
    skyRenderer->sprite = backdropSprite();
    skyRenderer->sortingOrder = -100;

    // The score label, top left.
    ObjectRef canvas = w.createObject("Canvas");
    canvas->addComponent<ui::RectLayout>();
    auto c = canvas->addComponent<ui::Canvas>();
    c->referenceResolution = {1280, 720};
    c->matchWidthOrHeight = 0.5f;
    auto scoreLabel = label(w, canvas, "Score", "Score: 0", {0, 1}, {32, -24}, {300, 56}, 40,
                            ui::TextAlign::MiddleLeft, kText);
    // Sits on the label's own object and is added after the label, which its onCreate fetches.
    auto score = scoreLabel->object()->addComponent<NewVantorScript>();
    score->score = kStartScore;
    auto hint = label(w, canvas, "Hint", "Press the red circles", {1, 1}, {-32, -28}, {300, 40}, 24,
                      ui::TextAlign::MiddleRight, kHint);

    // Entry 0 is the common template: white. The rare one, drawn two times in ten, is red.
    ObjectRef white = circleTemplate(
        w, "WhiteCircle", CircleType::White,
        ballSprite(Color::rgb8(176, 182, 204), Color::rgb8(240, 242, 250), Color::white(), "white circle"),
        score);
    ObjectRef red = circleTemplate(w, "RedCircle", CircleType::Red,
                                   ballSprite(Color::rgb8(128, 18, 32), Color::rgb8(222, 48, 60),
                                              Color::rgb8(255, 190, 190), "red circle"),
                                   score);

    ObjectRef spawner = w.createObject("Spawner");
    auto clone = spawner->addComponent<CloneSquare>();
    clone->Circles = {white, red};
    clone->setFulltime(kFulltime);
    for (int i = 0; i < kBornPlaces; ++i) {
        ObjectRef place = w.createObject("BornPlace" + std::to_string(i), spawner);
        // Seven places run from -6 to 6 in steps of 2; the divisor needs kBornPlaces to be at
        // least 2. CirclesLayout replaces x when it lays out but keeps the height.
        const float x = -6.0f + 12.0f * static_cast<float>(i) / static_cast<float>(kBornPlaces - 1);
        place->setPosition({x, kBornHeight, 0});
        clone->BornPlace.push_back(place);
    }

    // The birth places and the backdrop follow the view's width; the hint makes way for the score.
    auto layout = cam->addComponent<CirclesLayout>();
    layout->camera = camera;
    layout->backdrop = sky;
    layout->backdropWidth = 2.0f * kViewHalfWidth;
    // A copy of the list, so a place added to the spawner later would not be moved.
    layout->bornPlaces = clone->BornPlace;
    layout->sideMargin = kCircleRadius + 0.2f;
    layout->canvas = c;
    layout->score = scoreLabel;
    layout->hint = hint;
}

}  // namespace kinesis::circles
