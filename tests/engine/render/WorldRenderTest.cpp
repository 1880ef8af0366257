#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "Headless.h"
#include "engine/core/Log.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;
using render_test::Headless;
using render_test::kBackground;
using render_test::near;

namespace {

const Color kRed = Color::rgb8(230, 30, 30);
const Color kGreen = Color::rgb8(30, 210, 40);
const Color kBlue = Color::rgb8(30, 40, 230);

Ref<SpriteRenderer> addSprite(World& world, SpritePtr sprite, Vec3 at, int order = 0) {
    ObjectRef o = world.createObject("sprite");
    o->setPosition(at);
    auto r = o->addComponent<SpriteRenderer>();
    r->sprite = std::move(sprite);
    r->sortingOrder = order;
    return r;
}

}  // namespace

TEST_P(Headless, SpriteLandsWhereTheCameraPutsIt) {
    addSprite(world, square(kRed), {2.0f, 1.0f, 0.0f});
    const Image shot = frame();
    ASSERT_EQ(shot.width, kWidth);
    ASSERT_EQ(shot.height, kHeight);

    // Lens 5 over 180 px: 18 px per unit; (2, 1) is 36 px right of and 18 px above the centre.
    const Vec2 s = camera->worldToScreen({2, 1, 0}, view());
    EXPECT_FLOAT_EQ(s.x, 160.0f + 36.0f);
    EXPECT_FLOAT_EQ(s.y, 90.0f - 18.0f);
    EXPECT_TRUE(near(at(shot, {2, 1, 0}), kRed));
    EXPECT_TRUE(near(at(shot, {2.4f, 1.4f, 0}), kRed));
    EXPECT_TRUE(near(at(shot, {2.6f, 1.0f, 0}), kBackground));
    EXPECT_TRUE(near(at(shot, {0, 0, 0}), kBackground));

    // Moving the camera moves the picture the other way on the screen.
    cameraObject->setPosition({2, 1, -10});
    const Image moved = frame();
    EXPECT_TRUE(near(art::pixel(moved, 160, 90), kRed));
    EXPECT_TRUE(near(art::pixel(moved, 160 + 36, 90 - 18), kBackground));
}

// A view narrower than the lens's minimum aspect shows that aspect's width:
// the 16:9 view under a minimum of 2 shows 20 units across, 16 px per unit.
TEST_P(Headless, AMinimumAspectWidensTheLensOfANarrowerViewOnly) {
    addSprite(world, square(kRed), {2.0f, 1.0f, 0.0f});
    camera->minimumAspect = 2.0f;
    EXPECT_FLOAT_EQ(camera->halfHeight(view()), 5.0f * 2.0f / (320.0f / 180.0f));
    const Vec2 s = camera->worldToScreen({2, 1, 0}, view());
    EXPECT_FLOAT_EQ(s.x, 160.0f + 32.0f);
    EXPECT_FLOAT_EQ(s.y, 90.0f - 16.0f);
    const Image shot = frame();
    EXPECT_TRUE(near(art::pixel(shot, 160 + 32, 90 - 16), kRed));
    EXPECT_TRUE(near(art::pixel(shot, 160 + 32 + 12, 90 - 16), kBackground));
    const Vec3 back = camera->screenToWorld(s, view());
    EXPECT_NEAR(back.x, 2.0f, 1e-4f);
    EXPECT_NEAR(back.y, 1.0f, 1e-4f);

    // A view as wide as the minimum or wider keeps the lens as the half height.
    camera->minimumAspect = 1.5f;
    EXPECT_FLOAT_EQ(camera->halfHeight(view()), 5.0f);
    EXPECT_FLOAT_EQ(camera->halfHeight({100, 200}), 5.0f * 1.5f / 0.5f);
}

// Fitting frames a world rectangle in a part of the view: a 4x2 rectangle in
// the left half of the 320x180 view is limited by its width, 40 px per unit.
TEST_P(Headless, FittingPutsAWorldRectangleInAPartOfTheView) {
    addSprite(world, square(kGreen), {1.0f, 1.5f, 0.0f});
    cameraObject->setPosition({7, 7, -10});
    camera->fit(Rect{-1, 0.5f, 4, 2}, view(), Rect{0, 0, 160, 180});
    EXPECT_FLOAT_EQ(camera->orthographicSize, 180.0f / 80.0f);
    EXPECT_FLOAT_EQ(cameraObject->position().z, -10.0f);
    const Vec2 low = camera->worldToScreen({-1, 0.5f, 0}, view());
    const Vec2 high = camera->worldToScreen({3, 2.5f, 0}, view());
    EXPECT_NEAR(low.x, 0.0f, 1e-3f);
    EXPECT_NEAR(low.y, 130.0f, 1e-3f);
    EXPECT_NEAR(high.x, 160.0f, 1e-3f);
    EXPECT_NEAR(high.y, 50.0f, 1e-3f);
    EXPECT_TRUE(near(art::pixel(frame(), 80, 90), kGreen));

    // A widened lens is taken into account: the rectangle still spans the part.
    camera->minimumAspect = 4.0f;
    camera->fit(Rect{-1, 0.5f, 4, 2}, view(), Rect{0, 0, 160, 180});
    EXPECT_NEAR(camera->worldToScreen({3, 2.5f, 0}, view()).x, 160.0f, 1e-3f);

    // A tall rectangle in the whole view is limited by its height.
    camera->minimumAspect = 0.0f;
    camera->fit(Rect{0, 0, 1, 10}, view());
    EXPECT_FLOAT_EQ(camera->orthographicSize, 5.0f);
    EXPECT_NEAR(cameraObject->position().x, 0.5f, 1e-5f);
    EXPECT_NEAR(cameraObject->position().y, 5.0f, 1e-5f);
}

TEST_P(Headless, ScaleRotationAndFlipFollowTheTransform) {
    // Left half red, right half blue.
    Image img = art::blank(16, 16, kRed);
    art::fillRect(img, {8, 0, 8, 16}, kBlue);
    auto r = addSprite(world, Sprite::create(img, 16.0f), {0, 0, 0});
    r->gameObject().setLocalScale({4, 2, 1});
    Image shot = frame();
    EXPECT_TRUE(near(at(shot, {-1.5f, 0, 0}), kRed));
    EXPECT_TRUE(near(at(shot, {1.5f, 0, 0}), kBlue));
    EXPECT_TRUE(near(at(shot, {0, 1.5f, 0}), kBackground));

    r->flipX = true;
    shot = frame();
    EXPECT_TRUE(near(at(shot, {-1.5f, 0, 0}), kBlue));
    EXPECT_TRUE(near(at(shot, {1.5f, 0, 0}), kRed));

    // A quarter turn counter-clockwise puts the right half on top.
    r->flipX = false;
    r->gameObject().setEulerAngles({0, 0, 90});
    shot = frame();
    EXPECT_TRUE(near(at(shot, {0, -1.5f, 0}), kRed));
    EXPECT_TRUE(near(at(shot, {0, 1.5f, 0}), kBlue));
    EXPECT_TRUE(near(at(shot, {1.5f, 0, 0}), kBackground));
}

TEST_P(Headless, SortingDecidesOverlapAndSpritesCanBeSwapped) {
    struct Case {
        int redLayer, redOrder, blueLayer, blueOrder;
        Color top;
    };
    const Case cases[] = {
        {0, 1, 0, 0, kRed},   // higher order on top, although created first
        {0, 0, 0, 1, kBlue},  //
        {0, 0, 0, 0, kBlue},  // a tie keeps the scene order: the later one on top
        {1, -5, 0, 9, kRed},  // the layer counts before the order
    };
    auto red = addSprite(world, square(kRed), {0, 0, 0});
    auto blue = addSprite(world, square(kBlue), {0.5f, 0, 0});
    for (const Case& c : cases) {
        red->sortingLayer = c.redLayer;
        red->sortingOrder = c.redOrder;
        blue->sortingLayer = c.blueLayer;
        blue->sortingOrder = c.blueOrder;
        const Image shot = frame();
        EXPECT_TRUE(near(at(shot, {0.25f, 0, 0}), c.top)) << c.redLayer << "/" << c.redOrder;
        EXPECT_TRUE(near(at(shot, {-0.25f, 0, 0}), kRed));
        EXPECT_TRUE(near(at(shot, {0.75f, 0, 0}), kBlue));
    }

    red->sprite = square(kGreen);
    const Image swapped = frame();
    EXPECT_TRUE(near(at(swapped, {-0.25f, 0, 0}), kGreen));

    // Disabled renderers and inactive objects draw nothing.
    red->setEnabled(false);
    blue->gameObject().setActive(false);
    const Image none = frame();
    EXPECT_TRUE(near(at(none, {-0.25f, 0, 0}), kBackground));
    EXPECT_TRUE(near(at(none, {0.75f, 0, 0}), kBackground));
}

// The world pass keeps its list of renderers between frames: what changes in
// the hierarchy after a frame must show in the next one.
TEST_P(Headless, TheDrawnRenderersFollowTheHierarchyFromFrameToFrame) {
    const Vec3 spot{0, 0, 0};
    ObjectRef early = world.createObject("early");  // before everything else in the hierarchy
    auto red = addSprite(world, square(kRed), spot);
    EXPECT_TRUE(near(at(frame(), spot), kRed));

    addSprite(world, square(kBlue), spot);  // a tie: the later one lies on top
    EXPECT_TRUE(near(at(frame(), spot), kBlue));
    EXPECT_EQ(presentation.render->stats().renderers, 2);

    ObjectRef holder = world.createObject("holder");  // now the last root
    red->gameObject().setParent(holder);
    EXPECT_TRUE(near(at(frame(), spot), kRed));

    holder->setActive(false);
    EXPECT_TRUE(near(at(frame(), spot), kBlue));
    holder->setActive(true);
    EXPECT_TRUE(near(at(frame(), spot), kRed));

    // A renderer added to an object already in the world, drawn above the others by its order.
    auto green = early->addComponent<SpriteRenderer>();
    green->sprite = square(kGreen);
    green->sortingOrder = 1;
    EXPECT_TRUE(near(at(frame(), spot), kGreen));
    EXPECT_EQ(presentation.render->stats().renderers, 3);

    world.destroy(early);
    red->setEnabled(false);
    EXPECT_TRUE(near(at(frame(), spot), kGreen));  // destruction takes effect at the end of the frame
    EXPECT_TRUE(near(at(frame(), spot), kBlue));
    EXPECT_EQ(presentation.render->stats().renderers, 1);
}

TEST_P(Headless, TextureOffsetScrollsARepeatingPicture) {
    // A 4-unit strip whose picture is red on its left half and green on its right.
    Image img = art::blank(16, 16, kRed);
    art::fillRect(img, {8, 0, 8, 16}, kGreen);
    auto r = addSprite(world, Sprite::create(img, 4.0f, {0.5f, 0.5f}, Sprite::Wrap::Repeat), {0, 0, 0});
    const Vec3 quarter{-1.0f, 0, 0}, threeQuarters{1.0f, 0, 0};

    struct Case {
        float offset;
        Color atQuarter, atThreeQuarters;
    };
    // Offsets past 1 wrap: the picture repeats; negative ones scroll the other way.
    const Case cases[] = {{0.0f, kRed, kGreen},
                          {0.5f, kGreen, kRed},
                          {1.0f, kRed, kGreen},
                          {7.5f, kGreen, kRed},
                          {-0.5f, kGreen, kRed}};
    for (const Case& c : cases) {
        r->material.mainTextureOffset = {c.offset, 0.0f};
        const Image shot = frame();
        EXPECT_TRUE(near(at(shot, quarter), c.atQuarter)) << "offset " << c.offset;
        EXPECT_TRUE(near(at(shot, threeQuarters), c.atThreeQuarters)) << "offset " << c.offset;
    }

    // A texture scale of 2 shows the picture twice across the strip.
    r->material.mainTextureOffset = {};
    r->material.mainTextureScale = {2.0f, 1.0f};
    const Image tiled = frame();
    EXPECT_TRUE(near(at(tiled, {-1.5f, 0, 0}), kRed));
    EXPECT_TRUE(near(at(tiled, {-0.5f, 0, 0}), kGreen));
    EXPECT_TRUE(near(at(tiled, {0.5f, 0, 0}), kRed));
    EXPECT_TRUE(near(at(tiled, {1.5f, 0, 0}), kGreen));
}

TEST_P(Headless, LinePointsInLocalSpaceFollowTheirObject) {
    ObjectRef o = world.createObject("line");
    o->setPosition({2, 0, 0});
    o->setEulerAngles({0, 0, 90});
    auto line = o->addComponent<LineRenderer>();
    line->setWidth(0.3f);
    line->setColor(kGreen);
    line->setPositions({{0, 0, 1}, {2, 0, 1}});

    line->useWorldSpace = false;
    const std::vector<Vec3> w = line->worldPositions();
    ASSERT_EQ(w.size(), 2u);
    EXPECT_NEAR(w[1].x, 2.0f, 1e-4f);
    EXPECT_NEAR(w[1].y, 2.0f, 1e-4f);
    Image shot = frame();
    EXPECT_TRUE(near(at(shot, {2, 1, 0}), kGreen));
    EXPECT_TRUE(near(at(shot, {1, 0, 0}), kBackground));

    line->useWorldSpace = true;
    shot = frame();
    EXPECT_TRUE(near(at(shot, {1, 0, 0}), kGreen));
    EXPECT_TRUE(near(at(shot, {2, 1, 0}), kBackground));

    // Raising the count keeps the points there and appends zeros.
    line->setPositionCount(3);
    EXPECT_EQ(line->getPosition(1), (Vec3{2, 0, 1}));
    EXPECT_EQ(line->getPosition(2), (Vec3{}));
    line->setPosition(2, {2, 2, 1});
    shot = frame();
    EXPECT_TRUE(near(at(shot, {2, 1, 0}), kGreen));  // the bend goes up
}

TEST_P(Headless, BadLineIndicesAreLoggedAndIgnored) {
    ScopedLogCapture logs(true);
    auto line = world.createObject("line")->addComponent<LineRenderer>();
    line->setPositionCount(1);
    line->setPosition(5, {1, 1, 1});
    EXPECT_EQ(line->getPosition(-1), (Vec3{}));
    EXPECT_EQ(line->positionCount(), 1);
    EXPECT_EQ(logs.texts(LogLevel::Warning).size(), 2u);
    frame();  // one point draws nothing and does not fail
}

TEST_P(Headless, OverlayPassesDrawAfterTheWorldInOrder) {
    addSprite(world, square(kRed, 20.0f), {0, 0, 0});
    std::vector<std::string> calls;
    RenderSystem& render = *presentation.render;
    render.addOverlayPass([&](World&, RenderContext&) { calls.push_back("late"); }, 10);
    const int cover = render.addOverlayPass(
        [&](World&, RenderContext& ctx) {
            calls.push_back("cover");
            ctx.device.drawQuad({}, {Vec2{0, 0}, Vec2{40, 0}, Vec2{40, 40}, Vec2{0, 40}}, {}, kBlue);
        },
        0);
    const Image shot = frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"cover", "late"}));
    EXPECT_TRUE(near(art::pixel(shot, 20, 20), kBlue));
    EXPECT_TRUE(near(art::pixel(shot, 60, 60), kRed));

    render.removeOverlayPass(cover);
    calls.clear();
    const Image after = frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"late"}));
    EXPECT_TRUE(near(art::pixel(after, 20, 20), kRed));
}

TEST_P(Headless, WithoutACameraOnlyOverlaysDraw) {
    addSprite(world, square(kRed, 20.0f), {0, 0, 0});
    world.destroy(cameraObject);
    world.frame(1.0f / 60.0f);
    bool ran = false;
    presentation.render->addOverlayPass([&](World&, RenderContext&) { ran = true; });
    const Image shot = frame();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(near(art::pixel(shot, 160, 90), Color::black()));
}

TEST_P(Headless, SpritesBuiltBeforeAnyDeviceUploadOnceAndReleaseWithTheirOwners) {
    SpritePtr sprite = square(kRed);
    auto r = addSprite(world, sprite, {0, 0, 0});
    frame();
    frame();
    EXPECT_EQ(presentation.render->textures().size(), 1u);
    // New pixels are uploaded again.
    sprite->setImage(art::blank(16, 16, kGreen));
    EXPECT_TRUE(near(at(frame(), {0, 0, 0}), kGreen));
    EXPECT_EQ(presentation.render->textures().size(), 1u);

    world.destroy(r->object());
    sprite.reset();
    world.frame(1.0f / 60.0f);
    presentation.render->textures().sweep();
    EXPECT_EQ(presentation.render->textures().size(), 0u);
}

TEST_P(Headless, TextRendersInTheGameFont) {
    RenderDevice& device = presentation.render->device();
    Vec2 size;
    const TextureHandle t = device.renderText("你好 Kinesis", 24, &size);
    ASSERT_TRUE(t);
    EXPECT_GT(size.x, 60.0f);
    EXPECT_GE(size.y, 24.0f);
    EXPECT_EQ(device.textureSize(t), size);
    const Vec2 measured = device.measureText("你好 Kinesis", 24);
    EXPECT_NEAR(measured.x, size.x, 2.0f);
    EXPECT_GT(device.measureText("a\nb", 24).y, measured.y * 1.5f);

    presentation.render->addOverlayPass([&](World&, RenderContext& ctx) {
        ctx.device.drawQuad(
            t, {Vec2{10, 10}, Vec2{10 + size.x, 10}, Vec2{10 + size.x, 10 + size.y}, Vec2{10, 10 + size.y}},
            {Vec2{0, 0}, Vec2{1, 0}, Vec2{1, 1}, Vec2{0, 1}}, kRed);
    });
    const Image shot = frame();
    int reddish = 0;
    for (int y = 10; y < 10 + static_cast<int>(size.y); ++y) {
        for (int x = 10; x < 10 + static_cast<int>(size.x); ++x) {
            if (near(art::pixel(shot, x, y), kRed, 0.1f)) ++reddish;
        }
    }
    EXPECT_GT(reddish, 100);  // glyphs drew in the tint
    device.destroyTexture(t);
    EXPECT_FALSE(device.renderText("", 24, &size));
}

TEST_P(Headless, SeeThroughQuadsShowNoSeamAndClipsHold) {
    // A half-transparent diamond: its two triangles share the vertical
    // diagonal, which runs through pixel centres and must not be blended twice.
    const std::array<Vec2, 4> quad = {Vec2{130.5f, 20.5f}, Vec2{200.5f, 90.5f}, Vec2{130.5f, 160.5f},
                                      Vec2{60.5f, 90.5f}};
    std::optional<Rect> clip;
    presentation.render->addOverlayPass([&](World&, RenderContext& ctx) {
        ctx.device.setClip(clip);
        ctx.device.drawQuad({}, quad, {}, kRed.withAlpha(0.5f));
    });
    const Image shot = frame();
    const Color inside = art::pixel(shot, 140, 90);
    EXPECT_FALSE(near(inside, kBackground));
    for (int y = 40; y <= 140; y += 10) EXPECT_TRUE(near(art::pixel(shot, 130, y), inside, 0.02f)) << y;

    // Drawing stays inside the clip, for upright and turned shapes alike.
    clip = Rect{100, 40, 40, 30};
    presentation.render->addOverlayPass([&](World&, RenderContext& ctx) {
        ctx.device.setClip(Rect{0, 0, 20, 20});
        ctx.device.drawQuad({}, {Vec2{0, 0}, Vec2{320, 0}, Vec2{320, 180}, Vec2{0, 180}}, {}, kBlue);
    });
    const Image clipped = frame();
    EXPECT_TRUE(near(art::pixel(clipped, 120, 60), inside, 0.02f));
    EXPECT_TRUE(near(art::pixel(clipped, 150, 90), kBackground));
    EXPECT_TRUE(near(art::pixel(clipped, 10, 10), kBlue));
    EXPECT_TRUE(near(art::pixel(clipped, 30, 10), kBackground));
}

INSTANTIATE_TEST_SUITE_P(Drawing, Headless, ::testing::Values(false, true), render_test::drawingName);
