/*
 * Builds the whole burger level in one pass: camera rig, kitchen, interface, customer and order
 * bubble, sign board, pan, effects, and the inactive templates for buns and ingredients. The
 * helpers at the top make one object each; buildScene sets the components' values and joins them
 * by references, and the components then run the play. Objects are made in an order that lets most
 * references be set at once, and links to something made later are filled in further down.
 * Ingredient kinds share the index order cheese, meat, tomato, vegetable across tags, names,
 * sizes, pictures and order lines, so a change to that order must reach all of them.
 */
#include "BurgerScene.h"

#include <memory>
#include <string>

#include "Board/Board.h"
#include "Bread/Bottom/CompareWithFoodOrder.h"
#include "Bread/Bottom/SetChildrenOrderLayer.h"
#include "Bread/Bottom/Y1DeleteHumburger.h"
#include "Bread/Bottom/Y1DeliverFood.h"
#include "Bread/GenerateParent/GenerateParent.h"
#include "Bread/Up/OnTheFood.h"
#include "BurgerArt.h"
#include "BurgerLayout.h"
#include "Camera/CameraFocus.h"
#include "Camera/ShakeCamera.h"
#include "Custmer/CustomerController.h"
#include "Custmer/SetAnim.h"
#include "Desk/Transformer.h"
#include "Food/FoodCollision.h"
#include "Food/Y1Food.h"
#include "GenerateFoods.h"
#include "Music/PlayMusic.h"
#include "Notices/Notices.h"
#include "PadControls.h"
#include "PoseSprite.h"
#include "VFX/DestoryVFX.h"
#include "VFX/WaterSplash/WaterSplash.h"
#include "Y1CheckFood.h"
#include "Y1Clock.h"
#include "Y1FoodNumber.h"
#include "Y1FoodPredict.h"
#include "Y1GenerateBottum.h"
#include "Y1NumberControl.h"
#include "Y1PlayerControllor.h"
#include "Y1StrengthSlider.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Synth.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/VirtualCamera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiSystem.h"

namespace kinesis::burger {

using namespace engine;

namespace {

// Layers of the level.
constexpr int kFoodLayer = 8;
// These three are object layers, given with setLayer and used in layer masks. The small numbers
// passed to sprite() are sorting layers, a separate scale that only decides what is drawn over
// what.
constexpr int kPanLayer = 9;
constexpr int kBreadLayer = 10;

// Where things stand (world units; the view spans y -5..5 at lens size 5).
constexpr Vec3 kPanPosition{-2.3f, -1.7f, 0.0f};  // the middle of the pan's 3 units
// The pan turns about its left rim, where the handle joins it.
constexpr Vec3 kPanPivot{kPanPosition.x - 1.5f, kPanPosition.y, 0.0f};
// The pan's open end lies at x -0.8, so a thrown ingredient has about 3.3 units to cover to the
// middle of the bun. Moving the bun or the pan means tuning the fling again.
constexpr float kBunX = 2.5f;
constexpr float kBunStartY = 6.6f;  // above the view; each bun drops to y -3
// Every kind drops onto the open end of the pan, its middle 0.15 inside the rim.
constexpr float kDropX = kPanPosition.x + 1.35f;
// Above the resting view, whose top is y 5, and behind the WallAbove sprite, which starts at y
// 5.25, so an ingredient comes into sight only as it falls out from under that wall.
constexpr float kDropY = 5.8f;
// Seconds of tilting in one hold; the charge bar fills over the same time.
constexpr float kMaxChargeTime = 0.9f;
// At lens 5 a 16:9 view reaches about 8.9 units to either side, so x 11.5 is out of sight and x
// 6.3 is well inside.
constexpr Vec3 kCustomerOut{11.5f, -3.1f, 0.0f};
constexpr Vec3 kCustomerIn{6.3f, -3.1f, 0.0f};
constexpr Vec3 kPreviewPosition{-7.1f, 1.9f, 0.0f};
constexpr float kBoardX = 0.9f;
constexpr float kBoardPlayY = 3.9f;
// Used both for the board's collider and for the rectangle BurgerLayout keeps the notice away
// from, so the two stay equal.
constexpr Vec2 kBoardSize{3.4f, 2.2f};
// The counter from the preview's caption to the customer, over the view's height at lens 5.
constexpr float kCounterAspect = 1.6f;
// The plain wall above the kitchen picture and the desk's front below it.
constexpr float kFillWidth = 40.0f;
// Large enough to run far past the view: a fill that begins at the edge of the kitchen picture
// reaches 30 units further up or down.
constexpr float kFillHeight = 30.0f;

// The scene's values.
constexpr float kGameTime = 90.0f;
constexpr float kAddTime = 12.0f;
constexpr float kReduceTime = 6.0f;
constexpr float kTimeInterval = 2.2f;

// The position in these arrays is the kind index that art::foodSprite takes and that buildScene
// casts to FoodType. Reordering one array alone would give an ingredient another kind's tag,
// picture or collider.
const char* const kFoodTags[4] = {"Y1_Cheese", "Y1_Meat", "Y1_Tomato", "Y1_Vegetable"};
const char* const kFoodNames[4] = {"Cheese", "Meat", "Tomato", "Vegetable"};
// Splash colours by slot: vegetable, tomato, cheese, meat.
const Color kSplashColors[4] = {Color::rgb8(120, 210, 90), Color::rgb8(240, 70, 60),
                                Color::rgb8(255, 214, 80), Color::rgb8(150, 90, 60)};
// Width and height in world units by kind index. They size the colliders and, times 100, the icons
// in the order bubble.
const Vec2 kFoodSizes[4] = {{1.10f, 0.20f}, {1.16f, 0.30f}, {1.06f, 0.22f}, {1.20f, 0.20f}};

// The position is in world space even when a parent is given: the face, for example, is passed
// kCustomerOut plus its offset, not the offset alone.
ObjectRef sprite(World& w, const std::string& name, SpritePtr s, Vec3 pos, int layer, int order,
                 ObjectRef parent = {}) {
    ObjectRef o = w.createObject(name, parent);
    o->setPosition(pos);
    auto r = o->addComponent<SpriteRenderer>();
    r->sprite = std::move(s);
    r->sortingLayer = layer;
    r->sortingOrder = order;
    return o;
}

// Takes the pivot last, because it is mostly the centre, while RectLayout::set wants it before
// position and size. Where the anchors are apart, size is added to the stretch between them: the
// help line's -48 leaves it 48 units narrower than the canvas.
ObjectRef element(World& w, const std::string& name, ObjectRef parent, Vec2 anchorMin, Vec2 anchorMax,
                  Vec2 pos, Vec2 size, Vec2 pivot = {0.5f, 0.5f}) {
    ObjectRef o = w.createObject(name, parent);
    o->addComponent<ui::RectLayout>()->set(anchorMin, anchorMax, pivot, pos, size);
    return o;
}

// Anchored to the middle of its parent, so pos counts from there. Callers that need another
// anchoring set the RectLayout again afterwards.
Ref<ui::Label> label(World& w, ObjectRef parent, const std::string& name, const std::string& text, Vec2 pos,
                     Vec2 size, float fontSize, Color c, ui::TextAlign align = ui::TextAlign::MiddleCenter) {
    ObjectRef o = element(w, name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
    auto l = o->addComponent<ui::Label>();
    l->text = text;
    l->fontSize = fontSize;
    l->color = c;
    l->alignment = align;
    return l;
}

// Makes one of two short effects. Steam is emitted steadily, about 12 particles over 0.9 s at 14
// per second, and drifts upward under slightly negative gravity while it grows. A splash throws
// its 16 particles at once, and they shrink as they fall. The object is left inactive, so nothing
// plays while the scene is being set up.
ObjectRef particles(World& w, const std::string& name, Color c, bool steam) {
    ObjectRef o = w.createObject(name);
    auto p = o->addComponent<ParticleEffect>();
    p->sortingLayer = 2;
    p->duration = steam ? 0.9f : 0.25f;
    p->looping = false;
    p->rateOverTime = steam ? 14.0f : 0.0f;
    if (!steam) p->bursts = {{0.0f, 16}};
    p->startColor = c;
    // The same colour with no opacity, so particles fade out instead of vanishing at the end of
    // their life.
    p->endColor = c.withAlpha(0.0f);
    if (steam) {
        p->startLifetime = {0.6f, 1.0f};
        p->startSpeed = {0.08f, 0.18f};
        p->startSize = {0.05f, 0.09f};
        p->endSizeScale = 2.2f;
        p->axis = {0, 1, 0};
        p->spreadAngle = 30.0f;
        p->gravity = -0.1f;
        p->radius = 0.08f;
    } else {
        p->startLifetime = {0.3f, 0.55f};
        p->startSpeed = {2.0f, 4.0f};
        p->startSize = {0.07f, 0.14f};
        p->endSizeScale = 0.4f;
        p->axis = {0, 0, 1};  // the splash's forward axis, turned along the contact
        p->spreadAngle = 55.0f;
        p->gravity = 9.0f;
    }
    o->addComponent<DestoryVFX>();
    o->setActive(false);
    return o;
}

// Idle loops until one of the two bools is set, then a 1.2 s reaction plays once and falls back to
// Idle. The events call methods of SetAnim and CustomerController, both of which buildScene adds
// to the object that carries the animator. The last string of each state names the pose and has to
// match an entry in PoseSprite's list.
std::shared_ptr<anim::AnimatorController> customerAnimator() {
    auto c = std::make_shared<anim::AnimatorController>();
    c->parameters = {{"GenerateRight"}, {"GenerateFalse"}};
    c->states = {
        {"Idle", {1.0f, true, {}}, "idle"},
        {"Happy",
         {1.2f,
          false,
          {{1.1f, "SetBoolGenerateRight_False", anim::callMethod(&SetAnim::SetBoolGenerateRight_False)},
           {1.1f, "OpenOrder", anim::callMethod(&CustomerController::OpenOrder)}}},
         "happy"},
        {"Cross",
         {1.2f,
          false,
          {{1.1f, "SetBoolGenerateFalse_False", anim::callMethod(&SetAnim::SetBoolGenerateFalse_False)},
           {1.1f, "OpenOrder", anim::callMethod(&CustomerController::OpenOrder)}}},
         "cross"},
    };
    // The ways back have no condition, only the exit point 1.0, the end of the clip. The event at
    // 1.1 s clears the bool before that end at 1.2 s; were it still set on the return to Idle, the
    // same reaction would start over.
    c->transitions = {{"Idle", "Happy", {{"GenerateRight", true}}},
                      {"Idle", "Cross", {{"GenerateFalse", true}}},
                      {"Happy", "Idle", {}, 1.0f},
                      {"Cross", "Idle", {}, 1.0f}};
    return c;
}

AudioClipPtr musicClip() {
    // A light shuffle in C major, looped.
    const int bass[] = {-21, -14, -17, -14, -19, -12, -16, -12};
    const int tune[] = {3, 7, 10, 7, 8, 5, 3, 0, 3, 7, 12, 10, 8, 7, 5, 7};
    // The eight bass notes go in twice to match the sixteen notes of the tune. At 0.5 a note both
    // lines come to 8, so they end together and the loop has no gap in either voice.
    std::vector<synth::Note> low;
    for (int round = 0; round < 2; ++round)
        for (int n : bass) low.push_back({synth::noteFrequency(n), 0.5f});
    std::vector<synth::Note> high;
    for (int n : tune) high.push_back({synth::noteFrequency(n), 0.5f});
    return synth::mix(
        {synth::melody(low, synth::Wave::Triangle, 0.22f), synth::melody(high, synth::Wave::Square, 0.07f)});
}

}  // namespace

void buildScene(World& w) {
    ui::UiSystem::of(w);
    Physics2D& physics = Physics2D::of(w);
    physics.setGravity({0.0f, -9.81f});
    w.setLayerName(kFoodLayer, "Food");
    w.setLayerName(kPanLayer, "Pan");
    w.setLayerName(kBreadLayer, "Bread");
    // Ingredients and buns together, for the collision component, since an ingredient may land on
    // a bun or on another ingredient. The pan's own check further down uses the food layer alone.
    const LayerMask foodLayers = LayerMask::of({kFoodLayer, kBreadLayer});
    const LayerMask panLayers = LayerMask::layer(kPanLayer);

    // Camera rig: one target steers the view and carries the dips.
    ObjectRef cam = w.createObject("Main Camera");
    // Ten units in front of the play plane at z 0; the backdrop at z 5 lies behind that plane.
    cam->setPosition({0, 0, -10});
    auto camera = cam->addComponent<Camera>();
    camera->background = Color::rgb8(236, 180, 130);
    // Narrower views than this show more height, so that the whole counter, from the preview to the
    // customer, stays in view; the lens tweens keep their sizes relative to it.
    camera->minimumAspect = kCounterAspect;
    ObjectRef cameraTarget = w.createObject("CameraTarget");
    ObjectRef vcamObject = w.createObject("CM vcam");
    auto vcam = vcamObject->addComponent<VirtualCamera>();
    vcam->follow = cameraTarget;
    vcam->lookAt = cameraTarget;
    // Must equal BurgerLayout::restLens, which keeps its default of 5 here. With different values
    // the caption and the charge bar would be placed for a view that is never the resting one.
    vcam->lens.orthographicSize = 5.0f;
    auto shakeCamera = vcamObject->addComponent<ShakeCamera>();
    shakeCamera->duration = 0.12f;
    // Smaller than the resting lens of 5, so a view at this size shows 9.1 units of height instead
    // of 10, a slight move closer.
    shakeCamera->size = 4.55f;
    shakeCamera->CameraFollower = cameraTarget;
    auto cameraFocus = vcamObject->addComponent<CameraFocus>();
    cameraFocus->LookAtObject = cameraTarget;
    cameraFocus->Panposition = {-1.4f, 0.0f, 0.0f};
    cameraFocus->FocusDuration = 0.8f;
    cameraFocus->RecoverDuration = 0.6f;

    // The kitchen.
    // Wide enough for a phone held sideways with the view drawn towards the pan; taller views
    // see the wall go on above and the desk's front below.
    ObjectRef backdrop = sprite(w, "Backdrop", art::backdropSprite(), {0, 0, 5}, -1, -100);
    backdrop->setLocalScale({1.6f, 1.05f, 1});
    ObjectRef wallAbove = sprite(w, "WallAbove", art::plainSprite(Color::rgb8(250, 226, 190)),
                                 {0, 5.25f + kFillHeight * 0.5f, 5}, 3, 20);
    wallAbove->setLocalScale({kFillWidth, kFillHeight, 1});  // over the food and buns that drop in
    // The customer waits behind the doorpost until it walks in; only a phone held sideways shows the post.
    ObjectRef post = sprite(w, "Doorpost", art::plainSprite(Color::rgb8(214, 160, 112)),
                            {kCustomerOut.x - 1.1f + kFillWidth * 0.5f, 0, 0}, 0, -4);
    // Its left edge comes out at 11.5 - 1.1 = 10.4, which a resting view reaches only when wider
    // than about 2.08 to 1. Order -4 puts it over the customer's body at -6 and face at -5, as it
    // does the desk.
    post->setLocalScale({kFillWidth, kFillHeight, 1});
    ObjectRef desk = sprite(w, "Desk", art::deskSprite(), {0, -3.35f, 0}, 0, -4);
    desk->setLocalScale({1.6f, 1.0f, 1});
    ObjectRef deskFront = sprite(w, "DeskFront", art::plainSprite(Color::rgb8(150, 96, 60)),
                                 {0, -5.1f - kFillHeight * 0.5f, 0}, 0, -4);
    // Centred at y -20.1 and 30 high, so its top edge is at -5.1, just below the resting view.
    deskFront->setLocalScale({kFillWidth, kFillHeight, 1});
    ObjectRef belt = sprite(w, "Conveyor", art::beltSprite(), {0, -3.35f, 0}, 0, -3);
    belt->setLocalScale({14.0f, 1.0f, 1.0f});
    // Equal to the horizontal stretch of the object, so the strip repeats 14 times rather than
    // being pulled 14 times as wide. Change both together.
    belt->getComponent<SpriteRenderer>()->material.mainTextureScale = {14.0f, 1.0f};
    auto transformer = belt->addComponent<Transformer>();
    transformer->Speed = 0.9f;

    // Interface.
    ObjectRef canvas = w.createObject("Canvas");
    canvas->addComponent<ui::RectLayout>();
    auto c = canvas->addComponent<ui::Canvas>();
    c->referenceResolution = {1280, 720};
    c->matchWidthOrHeight = 0.5f;
    const Color ink = Color::rgb8(70, 40, 26);

    ObjectRef clockBox = element(w, "ClockBox", canvas, {0, 1}, {0, 1}, {24, -20}, {230, 64}, {0, 1});
    auto clockBack = clockBox->addComponent<ui::Image>();
    clockBack->color = Color::rgb8(255, 248, 236, 220);
    clockBack->cornerRadius = 16;
    // The opening text is kGameTime written out, 90 s as one minute thirty, so the two should
    // change together.
    auto clockLabel = label(w, clockBox, "Clock", "01:30:00", {0, 0}, {220, 60}, 40, ink);
    auto clock = clockLabel->gameObject().addComponent<Y1Clock>();
    clock->time = kGameTime;
    clock->isCountDown = false;

    ObjectRef help = element(w, "Help", canvas, {0, 0}, {1, 0}, {0, 10}, {-48, 60}, {0.5f, 0});
    auto helpLabel = help->addComponent<ui::Label>();
    helpLabel->text =
        "Hold SPACE, the mouse, a touch or pad A to tilt; let go once the bar is full.  "
        "Double press: serve.  Triple press: throw away.";
    helpLabel->fontSize = 20;
    helpLabel->color = ink;

    // Position and size repeat BurgerLayout::kNoticeAt and kNotice. The layout changes only the
    // size at run time and reckons from its own constants, so a new position here has to be
    // entered there too.
    ObjectRef notice = element(w, "Notice", canvas, {0, 1}, {0, 1}, {24, -100}, {500, 60}, {0, 1});
    auto noticeBack = notice->addComponent<ui::Image>();
    noticeBack->color = Color::rgb8(255, 248, 236, 230);
    noticeBack->cornerRadius = 20;
    auto noticeText =
        label(w, notice, "NoticeText", "Stack the order on the bun, then serve it!", {0, 0}, {0, 0}, 24, ink);
    // Replaces the zero size given above with a stretch over the whole notice, less a margin, so
    // the text follows when BurgerLayout switches between 500 by 60 and 300 by 90.
    noticeText->gameObject().getComponent<ui::RectLayout>()->set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0},
                                                                 {-20, -4});
    notice->addComponent<ui::CanvasGroup>()->setAlpha(0.0f);
    auto notices = notice->addComponent<Notices>();
    notices->Duration = 0.8f;

    // This position holds only until the first layout pass, when BurgerLayout anchors the bar to
    // the middle of the canvas and places it under the pan. At 1280 by 720 the two nearly agree:
    // 72 canvas units per world unit put it at x -151 and 90 above the bottom.
    ObjectRef bar = element(w, "StrengthSlider", canvas, {0.5f, 0}, {0.5f, 0}, {-150, 90}, {300, 22});
    auto barBack = bar->addComponent<ui::Image>();
    barBack->color = Color::rgb8(80, 50, 36, 200);
    barBack->cornerRadius = 11;
    ObjectRef fillArea = element(w, "Fill Area", bar, {0, 0}, {1, 1}, {0, 0}, {-6, -6});
    ObjectRef fill = element(w, "Fill", fillArea, {0, 0}, {0, 1}, {0, 0}, {0, 0});
    auto fillImage = fill->addComponent<ui::Image>();
    fillImage->color = Color::rgb8(255, 140, 60);
    fillImage->cornerRadius = 8;
    auto slider = bar->addComponent<ui::Slider>();
    slider->fillRect = fill->getComponent<ui::RectLayout>();
    slider->interactable = false;
    // The slider is only a display and stays disabled; a white tint for that state leaves the
    // bar's colours as they are.
    slider->colors.disabled = Color::white();
    slider->setRange(0.0f, 1.0f);
    slider->setValue(0.0f);
    bar->addComponent<ui::CanvasGroup>()->setAlpha(0.0f);
    auto strength = bar->addComponent<Y1StrengthSlider>();
    strength->SlideSpeed = 1.0f / kMaxChargeTime;  // full at full tilt, from when a release lands
    strength->WaitTime = 0.6f;

    // The customer, with the order bubble on a canvas of its own.
    ObjectRef customer = sprite(w, "Customer", art::customerBodySprite(), kCustomerOut, 0, -6);
    ObjectRef face =
        sprite(w, "Face", art::customerFaceSprite(0), kCustomerOut + Vec3{0, 2.34f, 0}, 0, -5, customer);
    auto animator = customer->addComponent<anim::Animator>();
    animator->setController(customerAnimator());
    auto setAnim = customer->addComponent<SetAnim>();
    auto poses = customer->addComponent<PoseSprite>();
    poses->target = face;
    // The keys are the pose names used by the states in customerAnimator.
    poses->poses = {{"idle", art::customerFaceSprite(0)},
                    {"happy", art::customerFaceSprite(1)},
                    {"cross", art::customerFaceSprite(2)}};
    ObjectRef bubble = w.createObject("OrderBubble", customer);
    // Turns canvas units into world units at 100 to one, so the 230 by 250 bubble is 2.3 by 2.5
    // units in the world, before any scale of its parent.
    bubble->setLocalScale({0.01f, 0.01f, 1.0f});
    // The offset {-0.6, 2.6} is the same as orderOriginalPosition below, so the hidden bubble
    // already sits where its movement begins.
    bubble->addComponent<ui::RectLayout>()->set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {-0.6f, 2.6f},
                                                {230, 250});
    auto bubbleCanvas = bubble->addComponent<ui::Canvas>();
    bubbleCanvas->mode = ui::Canvas::Mode::World;
    bubble->addComponent<ui::CanvasGroup>()->setAlpha(0.0f);
    ObjectRef bubbleBack = element(w, "BubbleBack", bubble, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto bubbleImage = bubbleBack->addComponent<ui::Image>();
    bubbleImage->color = Color::rgb8(255, 255, 255, 240);
    bubbleImage->cornerRadius = 26;
    std::vector<Ref<Y1FoodNumber>> orderLines;
    for (int k = 0; k < 4; ++k) {
        // Rows at 84, 28, -28 and -84, evenly spaced about the middle of the bubble.
        const float y = 84.0f - 56.0f * static_cast<float>(k);
        ObjectRef icon =
            element(w, std::string("Icon") + kFoodNames[k], bubbleBack, {0.5f, 0.5f}, {0.5f, 0.5f}, {-40, y},
                    {kFoodSizes[k].x * 100.0f, kFoodSizes[k].y * 100.0f + 6});
        auto iconImage = icon->addComponent<ui::Image>();
        iconImage->sprite = art::foodSprite(k);
        auto count =
            label(w, bubbleBack, std::string("Order") + kFoodNames[k], "0", {70, y}, {60, 50}, 38, ink);
        // Filled in kind order. Number control, bun and ingredient spawner each get a list of
        // references to these same four lines, so they all work on the one order on show.
        orderLines.push_back(count->gameObject().addComponent<Y1FoodNumber>());
    }
    auto customerController = customer->addComponent<CustomerController>();
    customerController->originalPosition = kCustomerOut;
    customerController->targetPosition = kCustomerIn;
    customerController->Duration = 1.2f;
    customerController->orderOriginalPosition = {-0.6f, 2.6f, 0};
    customerController->orderTargetPosition = {-2.0f, 3.4f, 0};
    customerController->orderDuration = 0.45f;

    auto numberControl = customer->addComponent<Y1NumberControl>();
    numberControl->Foods = orderLines;
    numberControl->MaxNumberOfFood = 2;
    numberControl->MaxNumberOfFoods = 6;

    // The sign board.
    ObjectRef boardObject = sprite(w, "Board", art::boardFrameSprite(), {kBoardX, 0.3f, 0}, 3, 0);
    // The board's collider only takes the pointer: falling food passes it.
    auto boardCollider = boardObject->addComponent<BoxCollider2D>();
    boardCollider->setSize(kBoardSize);
    boardCollider->setTrigger(true);
    ObjectRef word = sprite(w, "Word", art::boardFace(0), {kBoardX, 0.1f, 0}, 3, 1, boardObject);
    auto board = boardObject->addComponent<Board>();
    board->customerController = customerController;
    board->sprites = {art::boardFace(0), art::boardFace(1)};
    board->Word = word;
    board->Duration = 0.9f;
    board->TargetPositionY = kBoardPlayY;
    // Set here because the clock is made before the board.
    clock->board = board;

    // Music and the bun parent.
    ObjectRef music = w.createObject("Music");
    auto musicSource = music->addComponent<AudioSource>();
    musicSource->clip = musicClip();
    musicSource->loop = true;
    musicSource->volume = 0.6f;
    auto playMusic = music->addComponent<PlayMusic>();
    ObjectRef parentObject = w.createObject("GenerateParent");
    auto generateParent = parentObject->addComponent<GenerateParent>();

    // The pan: a kinematic body turned by the charge about its left rim (its local x runs
    // from 0 there to 3 at the open end). The food lies at the open end; the friction holds
    // it there through a slow tilt of 25 degrees (a faster one would drop the pan away from
    // under it) and however long the pan is then held. The fling slides it off the end as
    // the end comes up, so every release at full tilt throws alike, onto the bun.
    ObjectRef pan = sprite(w, "Pan", art::panSprite(), kPanPivot, 0, 5);
    pan->setLayer(kPanLayer);
    auto panBody = pan->addComponent<Rigidbody2D>();
    panBody->setBodyType(RigidbodyType2D::Kinematic);
    auto surface = pan->addComponent<PolygonCollider2D>();
    // Points are measured from the pivot at the left rim, so the pan turns about its handle end
    // and its cooking surface is at local y 0.12.
    surface->setPoints({{0.0f, -0.18f}, {3.0f, -0.18f}, {3.0f, 0.12f}, {0.0f, 0.12f}});
    surface->setFriction(0.7f);
    ObjectRef lipLeft = w.createObject("LipLeft", pan);
    lipLeft->setLayer(kPanLayer);
    // A stop at the handle end, reaching from y 0.05 to 0.35 and so 0.23 above the surface. It
    // keeps food from sliding off over the pivot when the open end is raised.
    lipLeft->setLocalPosition({0.06f, 0.2f, 0});
    lipLeft->addComponent<BoxCollider2D>()->setSize({0.12f, 0.3f});
    ObjectRef panTrigger = w.createObject("PanTrigger", pan);
    panTrigger->setLayer(kPanLayer);
    panTrigger->setLocalPosition({1.5f, 0.35f, 0});
    auto panTriggerBox = panTrigger->addComponent<BoxCollider2D>();
    // Covers local x 0.1 to 2.9 and y 0.1 to 0.6, the space just above the surface. As a child it
    // turns with the pan, and as a trigger it blocks nothing.
    panTriggerBox->setSize({2.8f, 0.5f});
    panTriggerBox->setTrigger(true);
    auto serveSound = pan->addComponent<AudioSource>();
    serveSound->clip =
        synth::concat({synth::tone(synth::noteFrequency(15), 0.09f, synth::Wave::Triangle, 0.45f),
                       synth::tone(synth::noteFrequency(22), 0.22f, synth::Wave::Triangle, 0.45f)});
    auto checkFood = pan->addComponent<Y1CheckFood>();
    checkFood->FoodLayer = LayerMask::layer(kFoodLayer);
    auto player = pan->addComponent<Y1PlayerControllor>();
    player->strengthSlider = strength;
    player->shakeCamera = shakeCamera;
    // 25 degrees of tilt in 0.9 s; every over-charged release turns the pan back at
    // 171 degrees per second (2 x 0.9 s of strength x 95).
    player->chargeSpeed = 62.0f;
    player->MaxTimeInterval = 0.22f;
    // The same constant sets the charge bar's speed, so bar and tilt run out together. The 25 and
    // 171 degrees worked out above both rest on it.
    player->MaxChargeTime = kMaxChargeTime;
    player->SpeedMultiplier = 95.0f;
    player->_panRecoverTime = 0.35f;
    // The camera rig is made long before the pan, so this link has to wait until here.
    cameraFocus->playerControllor = player;

    // Effects and the splash maker.
    ObjectRef splashes = w.createObject("WaterSplash");
    auto waterSplash = splashes->addComponent<WaterSplash>();
    for (int slot = 0; slot < 4; ++slot) {
        // Slots follow kSplashColors, vegetable first, and not the kind index, which starts with
        // cheese.
        waterSplash->WaterSplashList.push_back(
            particles(w, "Splash" + std::to_string(slot), kSplashColors[slot], false));
    }
    // One steam object is shared: every ingredient template below refers to it.
    ObjectRef steam = particles(w, "Steam", Color{1, 1, 1, 0.7f}, true);

    // The bun spawner and its templates.
    ObjectRef spawnerObject = w.createObject("BreadGenerator");
    auto spawner = spawnerObject->addComponent<Y1GenerateBottum>();
    spawner->GenerateParent = parentObject;
    spawner->GenerateDuration = 0.6f;
    spawner->playerControllor = player;
    // Spawner and player refer to each other, so one of the two links can be set only after both
    // exist.
    player->generateBottum = spawner;

    ObjectRef topBun = sprite(w, "HamburgerTopCover", art::topBunSprite(), {kBunX, 6.0f, 0}, 1, 30);
    topBun->setTag("Y1_Bread");
    topBun->setLayer(kBreadLayer);
    auto topBody = topBun->addComponent<Rigidbody2D>();
    topBody->setBodyType(RigidbodyType2D::Static);
    topBody->setMass(0.4f);
    auto topShape = topBun->addComponent<BoxCollider2D>();
    topShape->setSize({1.5f, 0.5f});
    topShape->setFriction(0.8f);
    topBun->addComponent<OnTheFood>()->shakeCamera = shakeCamera;
    // This and the bun below are patterns for the spawning code. Kept inactive, they neither show
    // nor collide at the positions given here.
    topBun->setActive(false);

    ObjectRef bun = sprite(w, "Bread_b", art::bottomBunSprite(), {kBunX, kBunStartY, 0}, 1, 0);
    bun->setLayer(kBreadLayer);
    auto bunBody = bun->addComponent<Rigidbody2D>();
    // Gravity does not move a kinematic body, so the bun stays where it is put and does not sink
    // under the ingredients that land on it.
    bunBody->setBodyType(RigidbodyType2D::Kinematic);
    bunBody->setMass(1.0f);
    auto bunShape = bun->addComponent<BoxCollider2D>();
    bunShape->setSize({1.6f, 0.3f});
    bunShape->setFriction(0.9f);
    auto bunTrigger = bun->addComponent<BoxCollider2D>();
    bunTrigger->setTrigger(true);
    bunTrigger->setSize({1.5f, 1.9f});
    // The trigger reaches from 0.1 to 2.0 above the bun's centre, starting just inside the solid
    // part, whose top is at 0.15. That leaves 1.85 for the stack; six of the thickest ingredient,
    // at 0.28 each, take 1.68.
    bunTrigger->setOffset({0.0f, 1.05f});
    auto compare = bun->addComponent<CompareWithFoodOrder>();
    compare->OrderList = orderLines;
    bun->addComponent<SetChildrenOrderLayer>();
    auto deliver = bun->addComponent<Y1DeliverFood>();
    deliver->Clock = clock;
    deliver->transformer = transformer;
    deliver->setAnim = setAnim;
    deliver->customerController = customerController;
    deliver->moveDuration = 1.4f;
    deliver->HamburgerTopCover = topBun;
    deliver->NumberControl = numberControl;
    deliver->addTime = kAddTime;
    deliver->reduceTime = kReduceTime;
    auto discard = bun->addComponent<Y1DeleteHumburger>();
    discard->generateBottum = spawner;
    discard->DestroyDuration = 0.7f;
    bun->setActive(false);
    spawner->Bread_b = bun;

    // The ingredient spawner and the four ingredient templates.
    ObjectRef foodsObject = w.createObject("FoodGenerator");
    auto generateFoods = foodsObject->addComponent<GenerateFoods>();
    generateFoods->GenerateBottum = spawner;
    generateFoods->CheckFood = checkFood;
    generateFoods->timeInterval = kTimeInterval;
    generateFoods->orderList = orderLines;
    const AudioClipPtr splat = synth::noiseBurst(0.16f, 0.35f, 22.0f, 0.5f, 11);
    const AudioClipPtr sizzle = synth::noiseBurst(0.5f, 0.9f, 5.0f, 0.22f, 5);
    for (int k = 0; k < 4; ++k) {
        ObjectRef food = sprite(w, kFoodNames[k], art::foodSprite(k), {kDropX, kDropY, 0}, 1, 40);
        food->setTag(kFoodTags[k]);
        food->setLayer(kFoodLayer);
        auto body = food->addComponent<Rigidbody2D>();
        // Index 1 is meat, the heaviest ingredient.
        body->setMass(k == 1 ? 0.5f : 0.3f);
        body->setAngularDrag(1.0f);
        auto shape = food->addComponent<BoxCollider2D>();
        // A little smaller than the nominal size, so stacked pictures touch or overlap slightly
        // instead of showing gaps. Cheese, for example, collides as 1.06 by 0.18.
        shape->setSize({kFoodSizes[k].x - 0.04f, kFoodSizes[k].y - 0.02f});
        // The tangent of 25 degrees is about 0.47, so a friction of 0.7 leaves a margin; resting
        // food would begin to slide at about 35 degrees.
        shape->setFriction(0.7f);  // with the pan's 0.7: holds at 25 degrees of tilt
        food->addComponent<AudioSource>();
        auto collision = food->addComponent<FoodCollision>();
        collision->FoodContectSound = splat;
        collision->FoodLayer = foodLayers;
        collision->waterSplash = waterSplash;
        collision->type = static_cast<FoodType>(k);
        collision->shakeCamera = shakeCamera;
        collision->FoodOnPanSound = sizzle;
        collision->PanLayer = panLayers;
        collision->Steam = steam;
        food->addComponent<Y1Food>()->customerController = customerController;
        // Set last, once the template is complete; an active one would fall from the drop point by
        // itself.
        food->setActive(false);
        // Pushed in kind order, so an index into Foods means the same kind in orderList and in the
        // preview's FoodSprites.
        generateFoods->Foods.push_back(food);
    }

    // The preview of the next kind, above the drop point.
    ObjectRef preview = sprite(w, "FoodPredict", art::foodSprite(0), kPreviewPosition, 2, 1);
    auto predict = preview->addComponent<Y1FoodPredict>();
    predict->generateFoods = generateFoods;
    for (int k = 0; k < 4; ++k) predict->FoodSprites.push_back(art::foodSprite(k));
    // The position at the middle of the canvas is a placeholder; BurgerLayout moves the caption
    // under the preview.
    auto nextLabel = label(w, canvas, "NextLabel", "Next", {0, 0}, {90, 36}, 26, ink);

    // Captions and the charge bar stand by their world things, as the resting view shows them.
    auto layout = canvas->addComponent<BurgerLayout>();
    layout->camera = camera;
    layout->canvas = c;
    layout->nextLabel = nextLabel->gameObject().getComponent<ui::RectLayout>();
    layout->nextAt = {kPreviewPosition.x, kPreviewPosition.y - 0.45f};
    layout->chargeBar = bar->getComponent<ui::RectLayout>();
    layout->chargeBarAt = {kPanPosition.x + 0.2f, -3.75f};
    layout->notice = notice->getComponent<ui::RectLayout>();
    // The board is created lower down, at y 0.3, but only its place during play matters here: x
    // -0.8 to 2.6, y 2.8 to 5.0. At 1280 by 720 its left edge falls at canvas x 582, clear of the
    // wide notice ending at 524, so the notice keeps its full width.
    layout->board =
        Rect{kBoardX - kBoardSize.x * 0.5f, kBoardPlayY - kBoardSize.y * 0.5f, kBoardSize.x, kBoardSize.y};

    // The customer is made before the spawners, which need its order lines, so its own links to
    // them are set at the end.
    customerController->generateFoods = generateFoods;
    customerController->generateBottum = spawner;
    customerController->Clock = clock;
    customerController->notices = notices;
    customerController->playMusic = playMusic;
    customerController->generateParent = generateParent;

    ObjectRef keys = w.createObject("PadControls");
    auto padControls = keys->addComponent<PadControls>();
    padControls->board = board;
    padControls->pan = player;
}

}  // namespace kinesis::burger
