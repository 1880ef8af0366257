/*
 * Checks the supply of ingredients and what happens when they land, using small hand-built worlds
 * in place of the full level. One fixture runs the generator's coroutine on a host object and
 * counts the clones it makes from inactive templates. The other feeds made-up collisions straight
 * into an ingredient and looks at the splashes, steam and camera dip that result. The remaining
 * tests cover removal of ingredients and effects, the flag for food on the pan and the preview
 * picture.
 */
#include <gtest/gtest.h>

#include <array>

#include "BurgerTestSupport.h"
#include "Camera/ShakeCamera.h"
#include "Custmer/CustomerController.h"
#include "Food/FoodCollision.h"
#include "Food/Y1Food.h"
#include "GenerateFoods.h"
#include "VFX/DestoryVFX.h"
#include "VFX/WaterSplash/WaterSplash.h"
#include "Y1CheckFood.h"
#include "Y1FoodNumber.h"
#include "Y1FoodPredict.h"
#include "Y1GenerateBottum.h"
#include "engine/core/Random.h"
#include "engine/physics/Colliders.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;
using namespace kinesis::burger;

namespace {

struct Supply : burger_test::Fixture {
    Ref<GenerateFoods> foods;
    Ref<Y1GenerateBottum> buns;
    Ref<Y1CheckFood> panCheck;
    std::vector<Ref<Y1FoodNumber>> lines;
    std::vector<ObjectRef> templates;
    Ref<CustomerController> host;

    Supply() {
        random::seed(11);
        World::BuildScope scope(world);
        buns = world.createObject("Buns")->addComponent<Y1GenerateBottum>();
        // Disabled so it makes no buns of its own. The generator still reads its StopGenerateFood
        // flag, which tests set by hand.
        buns->setEnabled(false);
        panCheck = world.createObject("Pan")->addComponent<Y1CheckFood>();
        for (int k = 0; k < 4; ++k) {
            lines.push_back(world.createObject("Line")->addComponent<Y1FoodNumber>());
            ObjectRef f = world.createObject("Food" + std::to_string(k));
            // Each template has its own x, so the position that is logged for a clone shows which
            // kind it came from. Templates stay inactive, which is how spawned() tells them from
            // their clones.
            f->setPosition({0.25f * static_cast<float>(k), 5.0f, 0});
            f->setActive(false);
            templates.push_back(f);
        }
        foods = world.createObject("Foods")->addComponent<GenerateFoods>();
        foods->GenerateBottum = buns;
        foods->CheckFood = panCheck;
        foods->Foods = templates;
        foods->orderList = lines;
        foods->timeInterval = 1.5f;
        host = world.createObject("Customer")->addComponent<CustomerController>();
    }
    void start(int kind) {
        // The index fixes the kind of the first ingredient, so that one is not random. InGame has
        // to be true before the routine runs, because the supply stops when it is false.
        foods->index = kind;
        foods->InGame = true;
        host->startRoutine(foods->Generate());
    }
    int spawned() const {
        int n = 0;
        for (ObjectRef r : world.rootObjects())
            if (r->activeSelf() && r->name().rfind("Food", 0) == 0 && r->name() != "Foods") ++n;
        return n;
    }
};

TEST(BurgerSupply, TheFirstIngredientComesAFifthOfASecondAfterTheStart) {
    Supply t;
    t.frames(1);
    t.start(2);
    t.seconds(0.15f);
    EXPECT_EQ(t.spawned(), 0);
    // Now 0.25 s after the start, just past the 0.2 s mark.
    t.seconds(0.1f);
    ASSERT_EQ(t.spawned(), 1);
    ObjectRef clone;
    for (ObjectRef r : t.world.rootObjects())
        if (r->activeSelf() && r->name() == "Food2") clone = r;
    ASSERT_TRUE(clone);
    EXPECT_FALSE(clone->parent());
    // Kind 2 has its template at x = 0.25 × 2 = 0.50, and the clone appears in the same place.
    EXPECT_EQ(t.infos(), (std::vector<std::string>{"(0.50, 5.00, 0.00)"}));
    // The second ingredient is due one interval after the first, at 0.2 + 1.5 = 1.7 s, and this
    // checks at 1.75 s.
    t.seconds(1.5f);
    EXPECT_EQ(t.spawned(), 2);
}

TEST(BurgerSupply, TheNextKindFavoursWhatIsMissingMost) {
    struct Case {
        std::array<int, 4> missing;
        std::array<double, 4> share;
    };
    // With nothing missing, the four kinds are equally likely. Otherwise 60% is spread evenly,
    // 0.15 for each kind, and the remaining 40% goes to the kind missing most: 0.15 + 0.40 = 0.55.
    // The size of the shortage does not matter beyond that, so a kind missing one gets no more
    // than a kind missing none.
    const Case cases[] = {
        {{0, 0, 0, 0}, {0.25, 0.25, 0.25, 0.25}},
        {{1, 0, 3, 0}, {0.15, 0.15, 0.55, 0.15}},
        {{0, 2, 0, 2}, {0.15, 0.55, 0.15, 0.15}},  // ties keep the earlier kind
    };
    for (const Case& c : cases) {
        Supply t;
        for (int k = 0; k < 4; ++k)
            t.lines[static_cast<std::size_t>(k)]->foodNumber = c.missing[static_cast<std::size_t>(k)];
        std::array<int, 4> seen{};
        // With this many draws the standard deviation of a share is about 0.0025, so the tolerance
        // of 0.015 is six times that, yet far smaller than the gaps between the expected shares.
        const int draws = 40000;
        for (int i = 0; i < draws; ++i) ++seen[static_cast<std::size_t>(t.foods->IndexNumber())];
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(seen[static_cast<std::size_t>(k)] / static_cast<double>(draws),
                        c.share[static_cast<std::size_t>(k)], 0.015);
    }
}

TEST(BurgerSupply, FoodOnThePanOrAServeHoldsTheSupply) {
    Supply t;
    t.frames(1);
    t.panCheck->isFoodOnPan = true;
    t.start(0);
    t.seconds(2.5f);
    EXPECT_EQ(t.spawned(), 0);
    t.panCheck->isFoodOnPan = false;
    // One block replaces the other with no frame in between, so the supply has no free moment and
    // each flag is tested by itself.
    t.buns->StopGenerateFood = true;
    t.seconds(2.0f);
    EXPECT_EQ(t.spawned(), 0);
    t.buns->StopGenerateFood = false;
    // Leaves room for up to a second until the next look, plus the fifth of a second before an
    // ingredient appears.
    t.seconds(1.3f);  // the loop looks again within a second
    EXPECT_EQ(t.spawned(), 1);
    t.foods->InGame = false;
    // Well over two intervals, so a supply still running would have added to the count.
    t.seconds(4.0f);
    EXPECT_EQ(t.spawned(), 1);
}

TEST(BurgerSupply, APlannedSpawnIsDroppedWhenFoodLandsOnThePanMeanwhile) {
    Supply t;
    t.frames(1);
    t.start(1);
    // Two frames are about 0.03 s, so the first spawn is planned but its 0.2 s delay has not
    // passed.
    t.frames(2);
    t.panCheck->isFoodOnPan = true;
    t.seconds(0.4f);
    EXPECT_EQ(t.spawned(), 0);
    // A dropped spawn does not draw a new kind, so the planned one is still next.
    EXPECT_EQ(t.foods->index, 1);
}

// The collision callback is called directly with made-up data, so speeds, masses and normals are
// exact and no physics has to be simulated. The ingredient under test is told food from pan by
// layer alone: 8 for food, 9 for the pan.
struct Impacts : burger_test::Fixture {
    Ref<WaterSplash> splash;
    Ref<ShakeCamera> shake;
    ObjectRef follower;
    std::vector<ObjectRef> splashTemplates;  // one per slot, named Splash0 to Splash3
    ObjectRef steamTemplate;
    Ref<FoodCollision> food;
    ObjectRef otherFood;
    ObjectRef pan;

    Impacts() {
        World::BuildScope scope(world);
        follower = world.createObject("Follower");
        shake = world.createObject("Cam")->addComponent<ShakeCamera>();
        shake->CameraFollower = follower;
        for (int slot = 0; slot < 4; ++slot) {
            ObjectRef t = world.createObject("Splash" + std::to_string(slot));
            // A template scale other than 1 shows that the splash size is a fraction of the
            // template's scale and not an absolute number.
            t->setLocalScale({2, 2, 2});
            t->setActive(false);
            splashTemplates.push_back(t);
        }
        steamTemplate = world.createObject("Steam");
        steamTemplate->setActive(false);
        splash = world.createObject("Splashes")->addComponent<WaterSplash>();
        splash->WaterSplashList = splashTemplates;
        ObjectRef f = world.createObject("Meat");
        f->addComponent<AudioSource>();
        food = f->addComponent<FoodCollision>();
        food->type = FoodType::MEAT;
        food->FoodLayer = LayerMask::layer(8);
        food->PanLayer = LayerMask::layer(9);
        food->waterSplash = splash;
        food->shakeCamera = shake;
        food->Steam = steamTemplate;
        otherFood = world.createObject("Bun");
        otherFood->setLayer(8);
        pan = world.createObject("PanObject");
        pan->setLayer(9);
    }
    Collision2D hit(ObjectRef other, Vec2 velocity, float mass, Vec2 normal = {0, 1}) {
        // The contact point is fixed at (1.5, -2), away from the origin, so a splash placed there
        // cannot be mistaken for one left at a default position.
        Collision2D c;
        c.gameObject = other;
        c.relativeVelocity = velocity;
        c.otherMass = mass;
        c.contacts = {{{1.5f, -2.0f}, normal}};
        return c;
    }
    std::vector<ObjectRef> splashes() const {
        std::vector<ObjectRef> out;
        for (ObjectRef r : world.rootObjects())
            if (r->name().rfind("Splash", 0) == 0 && r->name() != "Splashes" && r->activeSelf())
                out.push_back(r);
        return out;
    }
};

TEST(BurgerSupply, SplashesAreSizedByTheImpact) {
    struct Case {
        float speed;
        float scale;
    };
    // impact = speed × mass ÷ 0.02 s
    for (const Case c : {Case{8.4f, 2.0f}, Case{20.0f, 2.0f}, Case{4.2f, 1.0f}, Case{0.0f, 0.0f}}) {
        Impacts t;
        t.frames(1);
        t.food->onCollisionBegin(t.hit(t.otherFood, {0, -c.speed}, 1.0f));
        auto s = t.splashes();
        ASSERT_EQ(s.size(), 1u);
        // A speed of 8.4 gives 8.4 × 1 / 0.02 = 420 and the full template scale of 2. Half of
        // that, 210, gives 1. A speed of 20 gives 1000 but is capped at 2, and no speed at all
        // still makes a splash, with scale 0.
        EXPECT_NEAR(s[0]->localScale().x, c.scale, 1e-4f);
        EXPECT_NEAR(s[0]->localScale().z, c.scale, 1e-4f);
        EXPECT_EQ(s[0]->position(), (Vec3{1.5f, -2.0f, 0.0f}));
    }
}

// Each kind takes the splash of its own slot, which is not the kind order.
TEST(BurgerSupply, EachKindMakesTheSplashOfItsSlot) {
    struct Case {
        FoodType kind;
        const char* splash;
    };
    for (const Case c : {Case{FoodType::VEGETABLE, "Splash0"}, Case{FoodType::TOMATO, "Splash1"},
                         Case{FoodType::CHEESE, "Splash2"}, Case{FoodType::MEAT, "Splash3"}}) {
        Impacts t;
        t.food->type = c.kind;
        t.frames(1);
        t.food->onCollisionBegin(t.hit(t.otherFood, {0, -10}, 1.0f));
        const auto s = t.splashes();
        ASSERT_EQ(s.size(), 1u) << c.splash;
        EXPECT_EQ(s[0]->name(), c.splash);
    }
}

TEST(BurgerSupply, ASplashFacesAlongTheMirroredContactNormal) {
    Impacts t;
    t.frames(1);
    // Already of unit length, so its parts can be compared directly with the forward direction:
    // (0.6, 0.8) has to become (-0.6, 0.8, 0).
    const Vec2 n = Vec2{0.6f, 0.8f};
    t.food->onCollisionBegin(t.hit(t.otherFood, {0, -10}, 1.0f, n));
    auto s = t.splashes();
    ASSERT_EQ(s.size(), 1u);
    const Vec3 forward = s[0]->transformDirection({0, 0, 1});
    EXPECT_NEAR(forward.x, -n.x, 1e-4f);
    EXPECT_NEAR(forward.y, n.y, 1e-4f);
    EXPECT_NEAR(forward.z, 0.0f, 1e-4f);
    const Vec3 up = s[0]->transformDirection({0, 1, 0});
    // Forward alone would leave the roll around it open, so the up direction is checked as well:
    // it points along negative z.
    EXPECT_NEAR(up.z, -1.0f, 1e-4f);
}

TEST(BurgerSupply, OneSplashAndOneSteamCloudPerIngredient) {
    Impacts t;
    t.frames(1);
    t.food->onCollisionBegin(t.hit(t.pan, {0, -5}, 1.0f));
    ASSERT_EQ(t.food->gameObject().childCount(), 1);
    ObjectRef steam = t.food->gameObject().child(0);
    // The steam is attached to the ingredient, at its centre, so it moves along with it.
    EXPECT_EQ(steam->localScale(), (Vec3{4, 4, 4}));
    EXPECT_EQ(steam->localPosition(), (Vec3{0, 0, 0}));
    EXPECT_TRUE(steam->activeSelf());
    // A repeated impact on the pan must not add a second cloud.
    t.food->onCollisionBegin(t.hit(t.pan, {0, -5}, 1.0f));
    EXPECT_EQ(t.food->gameObject().childCount(), 1);
    // Its first impact on food after the steam still splashes, once, with one dip.
    t.food->onCollisionBegin(t.hit(t.otherFood, {0, -5}, 1.0f));
    t.food->onCollisionBegin(t.hit(t.otherFood, {0, -5}, 1.0f));
    EXPECT_EQ(t.splashes().size(), 1u);
    t.frames(7);  // the dip's 0.1 s
    // One dip lowers the follower by 0.08. The second impact on food must add neither a splash nor
    // a further dip.
    EXPECT_FLOAT_EQ(t.follower->position().y, -0.08f);
}

TEST(BurgerSupply, IngredientsLeaveBelowTheFloorAndAtTheEnd) {
    World world;
    ScopedLogCapture log(true);
    auto customer = world.createObject("Customer")->addComponent<CustomerController>();
    ObjectRef low = world.createObject("Low");
    // A height of exactly -5 already counts as below the floor, while -4.9 does not.
    low->setPosition({0, -5.0f, 0});
    low->addComponent<Y1Food>()->customerController = customer;
    ObjectRef high = world.createObject("High");
    high->setPosition({0, -4.9f, 0});
    high->addComponent<Y1Food>()->customerController = customer;
    world.runFrames(1);
    EXPECT_FALSE(low);
    EXPECT_TRUE(high);
    // The end of the game removes ingredients at any height, so the one that was kept has to go as
    // well.
    customer->End = true;
    world.runFrames(1);
    EXPECT_FALSE(high);
}

TEST(BurgerSupply, EffectsRemoveThemselvesWhenTheirParticlesStop) {
    World world;
    ScopedLogCapture log(true);
    ObjectRef fx = world.createObject("Fx");
    auto p = fx->addComponent<ParticleEffect>();
    p->duration = 0.2f;
    // The last particle can live until 0.2 + 0.1 = 0.3 s, about 19 frames of 1/64 s. The effect is
    // still there after 6 frames and must be gone after 36.
    p->startLifetime = {0.1f, 0.1f};
    fx->addComponent<DestoryVFX>();
    world.runFrames(6, 1.0f / 64.0f);
    EXPECT_TRUE(fx);
    world.runFrames(30, 1.0f / 64.0f);
    EXPECT_FALSE(fx);
}

TEST(BurgerSupply, ThePanFlagFollowsFoodLayerContactsOnly) {
    World world;
    ObjectRef pan = world.createObject("Pan");
    auto check = pan->addComponent<Y1CheckFood>();
    check->FoodLayer = LayerMask::layer(8);
    ObjectRef food = world.createObject("Food");
    food->setLayer(8);
    auto foodCollider = food->addComponent<BoxCollider2D>();
    ObjectRef other = world.createObject("Other");
    auto otherCollider = other->addComponent<BoxCollider2D>();
    // The callbacks are called by hand, so no overlap has to be simulated. This collider's object
    // keeps the default layer, which the food mask does not contain.
    check->onTriggerStay(*otherCollider);
    EXPECT_FALSE(check->isFoodOnPan);
    check->onTriggerStay(*foodCollider);
    EXPECT_TRUE(check->isFoodOnPan);
    // An object that is not food must not clear the flag when it leaves while food is still on the
    // pan.
    check->onTriggerEnd(*otherCollider);
    EXPECT_TRUE(check->isFoodOnPan);
    check->onTriggerEnd(*foodCollider);
    EXPECT_FALSE(check->isFoodOnPan);
}

TEST(BurgerSupply, ThePreviewShowsTheNextKind) {
    Supply t;
    std::vector<SpritePtr> pictures;
    // The pictures have identical pixels, but each is its own object, and the comparisons below
    // are between pointers. That is enough to tell which one is shown.
    for (int k = 0; k < 4; ++k) pictures.push_back(std::make_shared<Sprite>(Image{1, 1, {0, 0, 0, 255}}));
    ObjectRef o = t.world.createObject("Preview");
    auto renderer = o->addComponent<SpriteRenderer>();
    auto predict = o->addComponent<Y1FoodPredict>();
    predict->generateFoods = t.foods;
    predict->FoodSprites = pictures;
    t.foods->index = 3;
    t.frames(1);
    EXPECT_EQ(renderer->sprite, pictures[3]);
    // Only 0 to 3 have a picture. A value outside that range must leave the renderer alone and log
    // a warning.
    t.foods->index = 9;  // a broken index keeps the last picture
    t.frames(1);
    EXPECT_EQ(renderer->sprite, pictures[3]);
    EXPECT_FALSE(t.warnings().empty());
}

}  // namespace
