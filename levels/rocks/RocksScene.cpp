/*
 * Builds the level in one call and wires its components by setting references between them. The
 * order follows that wiring: score and jump counter come before the objects that use them, rock
 * templates before the generator, and the pad before its buttons. Interface elements are created
 * at a provisional spot and registered with the layout component, which later positions them for a
 * wide or a tall view. The start button's handler is what sets the generator's spawning routine
 * going.
 */
#include "RocksScene.h"

#include <string>

#include "GameMode.h"
#include "GenerateRock.h"
#include "GravityControl.h"
#include "JumpTime.h"
#include "OnScreenButton.h"
#include "OnScreenPad.h"
#include "PlayerControllor.h"
#include "Rock/Rock.h"
#include "Rock/Rock_Gray.h"
#include "RockData.h"
#include "RockType.h"
#include "RocksArt.h"
#include "RocksLayout.h"
#include "Score.h"
#include "TimeControl.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Build.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiSystem.h"

namespace kinesis::rocks {

using namespace engine;

namespace {

constexpr Color kBackdrop = Color::rgb8(16, 16, 28);
constexpr Color kPanel = Color::rgb8(34, 36, 56);
constexpr Color kTitle = Color::rgb8(246, 232, 208);
constexpr Color kValue = Color::rgb8(255, 214, 120);
constexpr Color kHint = Color::rgb8(160, 164, 190);
constexpr Color kButton = Color::rgb8(70, 84, 130);
constexpr Color kPadButton = Color{1, 1, 1, 0.16f};

// World drawing order: cave, rocks, player, walls, lava over the sinking rocks.
constexpr int kOrderBackdrop = -10;
constexpr int kOrderRock = 0;
constexpr int kOrderPlayer = 5;
constexpr int kOrderWall = 8;
constexpr int kOrderLava = 10;

// Takes the picture by value, so a caller can keep its own pointer and use one picture for several
// objects, as the two walls do.
void sprite(ObjectRef o, SpritePtr s, int order) {
    auto r = o->addComponent<SpriteRenderer>();
    r->sprite = std::move(s);
    r->sortingOrder = order;
}

ObjectRef rockTemplate(World& w, const std::string& name, bool gray) {
    ObjectRef t = w.createObject(name);
    t->setTag("Rock");
    // The scale carries the slab's size, so the collider sizes below are fractions of it: 1 by 1
    // covers the whole slab.
    t->setLocalScale({kRockSize.x, kRockSize.y, 1});
    // The slab the player stands on, and a thin trigger on its top face
    // through which a landing is felt: a bump from below or the side is not one.
    t->addComponent<BoxCollider2D>()->setSize({1, 1});
    auto feel = t->addComponent<BoxCollider2D>();
    feel->setTrigger(true);
    // Divided by the height because the scale multiplies it back. With a thickness of 0.1 and a
    // slab height of 0.4, the local size is 0.25, which is 0.1 units in the world.
    feel->setSize({1.0f, kFeelThickness / kRockSize.y});
    // Half the slab plus half the strip sets the strip's lower edge on the top face. With the same
    // numbers the offset is 0.625, and the strip runs from 0.5 to 0.75 in local units.
    feel->setOffset({0, 0.5f + 0.5f * kFeelThickness / kRockSize.y});
    // One component or the other, not both: Rock_Gray already sinks the rock in its own update, so
    // a Rock beside it would sink it twice as fast.
    if (gray) {
        t->addComponent<Rock_Gray>()->FullTime = kGrayFullTime;
    } else {
        t->addComponent<Rock>();
    }
    // The picture sits on a child at unit scale, so it is drawn at its own pixel size.
    ObjectRef look = w.createObject("Look", t);
    look->setLocalScale({1.0f / kRockSize.x, 1.0f / kRockSize.y, 1});
    sprite(look, art::rockSprite(kRockSize.x, kRockSize.y, gray), kOrderRock);
    // Left inactive so that the template itself takes no part in the field; it is there to be
    // copied.
    t->setActive(false);
    return t;
}

Ref<ui::Label> label(World& w, ObjectRef parent, const std::string& name, const std::string& text,
                     Vec2 anchor, Vec2 pos, Vec2 size, float fontSize, Color c) {
    ObjectRef o = ui::createElement(w, name, parent, anchor, pos, size);
    auto l = o->addComponent<ui::Label>();
    l->text = text;
    l->fontSize = fontSize;
    l->color = c;
    return l;
}

// The position is provisional: the layout overwrites anchors, pivot and position, but not the
// size, so 200 by 64 holds in both arrangements.
Ref<ui::Button> button(World& w, ObjectRef parent, const std::string& name, const std::string& text) {
    ObjectRef o = ui::createElement(w, name, parent, {0.5f, 0.5f}, {0, 0}, {200, 64});
    auto img = o->addComponent<ui::Image>();
    img->color = kButton;
    img->cornerRadius = 16;
    auto b = o->addComponent<ui::Button>();
    label(w, o, name + "Text", text, {0.5f, 0.5f}, {0, 0}, {200, 64}, 28, kTitle);
    return b;
}

// An icon takes precedence: when one is given, the text is not used.
ObjectRef padButton(World& w, ObjectRef parent, const std::string& name, float size, Ref<OnScreenPad> pad,
                    OnScreenPad::Part part, SpritePtr icon, const std::string& text) {
    ObjectRef o = ui::createElement(w, name, parent, {0.5f, 0.5f}, {0, 0}, {size, size});
    auto img = o->addComponent<ui::Image>();
    img->color = kPadButton;
    img->shape = ui::Image::Shape::Ellipse;
    auto b = o->addComponent<OnScreenButton>();
    b->pad = pad;
    b->part = part;
    if (icon) {
        ObjectRef i =
            ui::createElement(w, name + "Icon", o, {0.5f, 0.5f}, {0, 0}, {size * 0.6f, size * 0.6f});
        auto ii = i->addComponent<ui::Image>();
        ii->sprite = std::move(icon);
        ii->color = Color{1, 1, 1, 0.8f};
        // Keeps the icon out of hit testing, so a touch on it reaches the button image beneath.
        ii->raycastTarget = false;
    } else {
        label(w, o, name + "Text", text, {0.5f, 0.5f}, {0, 0}, {size, size}, 26, Color{1, 1, 1, 0.85f});
    }
    return o;
}

// Has no size until the layout runs and gives it the strip of the view on its side of the field.
ObjectRef cover(World& w, ObjectRef canvas, const std::string& name) {
    ObjectRef o = ui::createElement(w, name, canvas, {0, 0}, {0, 0}, {0, 0});
    o->addComponent<ui::Image>()->color = kPanel;
    return o;
}

}  // namespace

void buildScene(World& w) {
    ui::UiSystem::of(w);
    Physics2D::of(w).setGravity({0, -9.81f});

    ObjectRef cam = w.createObject("Main Camera");
    cam->setPosition({0, 0, -10});
    auto camera = cam->addComponent<Camera>();
    // A starting value; the layout fits this camera to the field as soon as it knows the view's
    // size.
    camera->orthographicSize = kViewHalfHeight;
    camera->background = kBackdrop;

    // The field: cave behind, walls at the sides, lava at the bottom.
    const float fieldWidth = 2.0f * kWallX;
    ObjectRef backdrop = w.createObject("Backdrop");
    sprite(backdrop, art::backdropSprite(fieldWidth, 2.0f * kViewHalfHeight), kOrderBackdrop);
    const SpritePtr wallLook = art::wallSprite(0.4f, 2.0f * kViewHalfHeight);
    for (float side : {-1.0f, 1.0f}) {
        ObjectRef wall = w.createObject(side < 0 ? "LeftWall" : "RightWall");
        wall->setPosition({side * kWallX, 0, 0});
        // The height is a fixed 14 units, whereas the picture follows kViewHalfHeight, so changing
        // that constant does not change the collider.
        wall->addComponent<BoxCollider2D>()->setSize({0.4f, 14.0f});
        sprite(wall, wallLook, kOrderWall);
    }

    // Score first: the rules and the rock types read it.
    ObjectRef canvas = w.createObject("Canvas");
    canvas->addComponent<ui::RectLayout>();
    auto c = canvas->addComponent<ui::Canvas>();
    // Both settings are replaced at the first layout, by the wide or tall reference and by a match
    // on width or height alone.
    c->referenceResolution = {1280, 720};
    c->matchWidthOrHeight = 0.5f;

    // The controls stand in columns beside the field or in bands above and below it, as the
    // view's shape suits; the covers hide the world outside the field.
    auto layout = canvas->addComponent<RocksLayout>();
    layout->camera = camera;
    layout->canvas = c;
    // The 0.2 at the sides is half a wall's thickness, so the walls show whole. The bottom lies
    // 0.3 below the lava's surface and the top 0.2 below the spawn height; the last argument is
    // the height, top minus bottom.
    layout->field = Rect{-kWallX - 0.2f, kLossTop - 0.3f, 2 * kWallX + 0.4f,
                         GenerateRock::kSpawnY - 0.2f - (kLossTop - 0.3f)};
    // The layout picks each cover's side by its index, so these names must stay in the order left,
    // right, top, bottom.
    for (const char* name : {"LeftPanel", "RightPanel", "TopPanel", "BottomPanel"})
        layout->covers.push_back(cover(w, canvas, name)->getComponent<ui::RectLayout>());
    auto place = [&](ObjectRef o, RocksLayout::Place wide, RocksLayout::Place tall) {
        layout->slots.push_back({o->getComponent<ui::RectLayout>(), wide, tall});
    };

    auto title = label(w, canvas, "Title", "Rock Jump", {0.5f, 0.5f}, {0, 0}, {220, 50}, 36, kTitle);
    // Offsets run from the anchored corner to the element's centre, with y negative going down.
    // Here the width of 220 spans 20 to 240, inside the 250 units of a side column.
    place(title->object(), {{0, 1}, {130, -50}}, {{0, 1}, {130, -45}});
    auto scoreLabel = label(w, canvas, "ScoreLabel", "Score  0", {0.5f, 0.5f}, {0, 0}, {220, 44}, 30, kValue);
    place(scoreLabel->object(), {{0, 1}, {130, -130}}, {{0, 1}, {130, -110}});
    auto score = scoreLabel->gameObject().addComponent<Score>();
    score->_addScore = kAddScore;
    score->Fulltime = kScorePeriod;
    auto jumpLabel = label(w, canvas, "JumpLabel", "Jump 0/" + std::to_string(kMaxJumpTimes), {0.5f, 0.5f},
                           {0, 0}, {220, 44}, 30, kValue);
    place(jumpLabel->object(), {{0, 1}, {130, -180}}, {{0, 1}, {130, -160}});
    // The player gets this same counter below; it spends jumps from it and refills it.
    auto jumpTime = jumpLabel->gameObject().addComponent<JumpTime>();
    jumpTime->MaxJumpTimes = kMaxJumpTimes;
    auto hint = label(
        w, canvas, "Hint",
        "Hop from rock to rock.\nA touch gives back your jumps.\nReach 50 points;\nkeep out of the lava.\n\n"
        "A D or arrows: move\nSpace or pad A: jump",
        {0.5f, 0.5f}, {0, 0}, {210, 220}, 18, kHint);
    // In a tall view 720 wide, the hint spans 288 to 498. That leaves 76 units both to the right
    // arrow, which ends at 212, and to the jump button, which starts at 574; hence the 33 off
    // centre.
    place(hint->object(), {{0, 1}, {130, -330}}, {{0.5f, 0}, {33, 125}});

    // The rock field.
    ObjectRef speedObject = w.createObject("GravityControl");
    auto gravity = speedObject->addComponent<GravityControl>();
    gravity->VerticalSpeed = kStartSpeed;
    gravity->_addSpeed = kAddSpeed;
    gravity->FullTime = kSpeedPeriod;

    ObjectRef normalRock = rockTemplate(w, "RockTemplate", false);
    ObjectRef grayRock = rockTemplate(w, "GrayRockTemplate", true);

    ObjectRef generatorObject = w.createObject("RockGenerator");
    auto generator = generatorObject->addComponent<GenerateRock>();
    // Has to be on the generator's own object, because its update walks the children of the object
    // it sits on.
    generatorObject->addComponent<RockData>();
    generatorObject->addComponent<RockType>()->Score = score;
    generator->gravityControl = gravity;
    // The order matters to RockType, which takes element 0 as normal and element 1 as gray;
    // swapped, the gray rocks would be the common kind.
    generator->Rocks = {normalRock, grayRock};
    generator->_numOfRocks = kNumOfRocks;
    generator->RocksInitMultipier = kRocksInitMultiplier;
    generator->RocksAddmultiplier = kRocksAddMultiplier;
    generator->_RangeX = kRangeX;
    generator->_RangeY = kRangeY;

    // The player, above the first rock.
    ObjectRef player = w.createObject("Player");
    player->setTag("Player");
    player->setPosition({kPlayerStart.x, kPlayerStart.y, 0});
    auto body = player->addComponent<Rigidbody2D>();
    body->setMass(kPlayerMass);
    body->setGravityScale(kPlayerGravityScale);
    // Otherwise the round body would roll along the slabs and turn the painted face with it.
    body->setFreezeRotation(true);
    auto ball = player->addComponent<CircleCollider2D>();
    ball->setRadius(kPlayerRadius);
    ball->setFriction(0.6f);
    // The extra 0.04 draws the ball 0.02 units, or 2 pixels, beyond its collider all round.
    sprite(player, art::playerSprite(2.0f * kPlayerRadius + 0.04f), kOrderPlayer);
    // Added after the body, which the controller looks up on its own object when it is created.
    auto controller = player->addComponent<PlayerControllor>();
    controller->jumpTime = jumpTime;
    controller->moveSpeed = kMoveSpeed;
    controller->jumpForce = kJumpForce;

    // The loss area: the lava pool, from its surface down below the view.
    ObjectRef loss = w.createObject("LossArea");
    const float lossHeight = 2.0f;
    // The position is the box's centre, so going down by half the height puts its upper edge at
    // kLossTop. With a surface at -4, the centre is at -5 and the pool reaches down to -6.
    loss->setPosition({0, kLossTop - lossHeight * 0.5f, 0});
    auto lossTrigger = loss->addComponent<BoxCollider2D>();
    lossTrigger->setTrigger(true);
    lossTrigger->setSize({fieldWidth, lossHeight});
    sprite(loss, art::lavaSprite(fieldWidth, lossHeight), kOrderLava);
    loss->addComponent<GameMode>()->Score = score;
    // A floor in the pool: after an unfreeze the player rests half sunk in
    // the lava, inside the loss area and in view, and can jump out if jumps
    // are left.
    ObjectRef floor = w.createObject("LavaFloor");
    floor->setPosition({0, kLavaFloorTop - 0.1f, 0});
    // Solid, unlike the loss area around it, so the player comes to rest on it.
    floor->addComponent<BoxCollider2D>()->setSize({fieldWidth, 0.2f});

    // Controls: start the spawning, freeze and unfreeze.
    ObjectRef timeObject = w.createObject("TimeControl");
    auto timeControl = timeObject->addComponent<TimeControl>();
    auto start = button(w, canvas, "StartButton", "Start");
    place(start->object(), {{1, 1}, {-130, -180}}, {{1, 1}, {-120, -50}});
    // The start control is one-shot: a second routine would double the spawn rate.
    start->onClick.add([generator, start] {
        // The handler holds copies of the references and tests each one, so a click after the
        // generator or the button has gone does nothing.
        if (auto* g = generator.get()) g->StratIEnumerator();
        if (auto* b = start.get()) b->interactable = false;
    });
    auto freeze = button(w, canvas, "FreezeButton", "Freeze");
    freeze->onClick.add(timeControl, &TimeControl::FrozenTime);
    place(freeze->object(), {{1, 1}, {-130, -270}}, {{1, 1}, {-120, -125}});
    auto unfreeze = button(w, canvas, "UnfreezeButton", "Unfreeze");
    unfreeze->onClick.add(timeControl, &TimeControl::UnfrozenTime);
    // The three buttons are 90 apart in a wide view and 75 in a tall one, which leaves gaps of 26
    // and 11 between heights of 64. In the tall view this lowest one ends at 232, within the top
    // band of 250.
    place(unfreeze->object(), {{1, 1}, {-130, -360}}, {{1, 1}, {-120, -200}});
    auto controlsHint = label(w, canvas, "ControlsHint", "Press Start to\nlet rocks fall in", {0.5f, 0.5f},
                              {0, 0}, {210, 60}, 18, kHint);
    // In a tall view it spans 255 to 465, between the title, which ends at 240, and the start
    // button, which begins at 500.
    place(controlsHint->object(), {{1, 1}, {-130, -90}}, {{0.5f, 1}, {0, -60}});

    // The touch pad in the lower corners.
    ObjectRef padObject = w.createObject("OnScreenPad");
    // One pad serves all three buttons, so left, right and jump are held as one shared state.
    auto pad = padObject->addComponent<OnScreenPad>();
    // With a size of 96, the arrows span 30 to 126 and 134 to 230 in a wide view, and 18 to 114
    // and 116 to 212 in a tall one, so a larger size would make them overlap.
    place(padButton(w, canvas, "PadLeft", 96, pad, OnScreenPad::Part::Left, art::arrowSprite(64, true), {}),
          {{0, 0}, {78, 80}}, {{0, 0}, {66, 110}});
    place(
        padButton(w, canvas, "PadRight", 96, pad, OnScreenPad::Part::Right, art::arrowSprite(64, false), {}),
        {{0, 0}, {182, 80}}, {{0, 0}, {164, 110}});
    place(padButton(w, canvas, "PadJump", 120, pad, OnScreenPad::Part::Jump, nullptr, "Jump"),
          {{1, 0}, {-130, 90}}, {{1, 0}, {-86, 110}});
}

}  // namespace kinesis::rocks
