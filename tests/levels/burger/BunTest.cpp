/*
 * Plays the life of a bun in the burger level: the spawner copies it from a template and slides it
 * in, then it is either served or discarded. Serving drops a top bun, waits, rides the belt and
 * ends in a judgement that changes the clock, the customer's reaction and the order, and asks for
 * the next bun. A discard sinks the bun and skips the judgement. The tests set flags or call
 * components directly, let game time pass and look at the shared objects in between, so their
 * waits depend on the durations set in the fixture.
 */
#include <gtest/gtest.h>

#include "Bread/Bottom/CompareWithFoodOrder.h"
#include "Bread/Bottom/SetChildrenOrderLayer.h"
#include "Bread/Bottom/Y1DeleteHumburger.h"
#include "Bread/Bottom/Y1DeliverFood.h"
#include "BurgerTestSupport.h"
#include "Custmer/CustomerController.h"
#include "Custmer/SetAnim.h"
#include "Desk/Transformer.h"
#include "Y1Clock.h"
#include "Y1FoodNumber.h"
#include "Y1GenerateBottum.h"
#include "Y1NumberControl.h"
#include "Y1PlayerControllor.h"
#include "engine/core/Random.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Label.h"

using namespace engine;
using namespace kinesis::burger;

namespace {

// Seconds for the slide into place, the belt ride and the sinking of a discarded bun. The fixture
// hands them to the components and the tests build their waits from them.
constexpr float kSlide = 0.5f;
constexpr float kRide = 1.0f;
constexpr float kSink = 0.5f;

// A complete burger table built by hand: spawner, belt, clock, order, and inactive templates for
// both bun halves. Every bun is copied from bunTemplate, so what is wired there holds for all of
// them.
struct Buns : burger_test::Fixture {
    Ref<Y1GenerateBottum> spawner;
    Ref<Y1PlayerControllor> pan;
    Ref<Y1Clock> clock;
    Ref<Transformer> belt;
    Ref<SetAnim> reaction;
    Ref<Y1NumberControl> order;
    ObjectRef parent;
    ObjectRef bunTemplate;
    ObjectRef topTemplate;

    Buns() {
        // A fixed seed makes the random draws the same on every run.
        random::seed(3);
        Physics2D::of(world).setGravity({0, -9.81f});
        World::BuildScope scope(world);
        std::vector<Ref<Y1FoodNumber>> lines;
        // Four lines, matching the four entries of the order and serving lists.
        for (int k = 0; k < 4; ++k) {
            ObjectRef o = world.createObject("Line");
            o->addComponent<ui::Label>();
            lines.push_back(o->addComponent<Y1FoodNumber>());
        }
        ObjectRef orderObject = world.createObject("Order");
        order = orderObject->addComponent<Y1NumberControl>();
        order->Foods = lines;
        order->MaxNumberOfFoods = 1;  // every order is empty: an empty bun is right
        ObjectRef clockObject = world.createObject("Clock");
        clockObject->addComponent<ui::Label>();
        clock = clockObject->addComponent<Y1Clock>();
        clock->time = 30.0f;
        ObjectRef beltObject = world.createObject("Belt");
        beltObject->addComponent<SpriteRenderer>();
        belt = beltObject->addComponent<Transformer>();
        belt->Speed = 2.0f;
        reaction = world.createObject("Figure")->addComponent<SetAnim>();
        auto customer = world.createObject("Customer")->addComponent<CustomerController>();
        pan = world.createObject("Pan")->addComponent<Y1PlayerControllor>();
        parent = world.createObject("GenerateParent");
        spawner = world.createObject("Spawner")->addComponent<Y1GenerateBottum>();
        spawner->GenerateParent = parent;
        spawner->GenerateDuration = kSlide;
        spawner->playerControllor = pan;

        topTemplate = world.createObject("Top");
        topTemplate->setTag("Y1_Bread");
        topTemplate->setPosition({0, -1.6f, 0});
        topTemplate->addComponent<Rigidbody2D>()->setBodyType(RigidbodyType2D::Static);
        topTemplate->addComponent<BoxCollider2D>()->setSize({1.0f, 0.3f});
        // The template stays inactive and Static; the top bun that drops is an active copy with a
        // Dynamic body.
        topTemplate->setActive(false);

        bunTemplate = world.createObject("Bread_b");
        bunTemplate->setPosition({0, 2.0f, 0});
        bunTemplate->addComponent<Rigidbody2D>()->setBodyType(RigidbodyType2D::Kinematic);
        bunTemplate->addComponent<BoxCollider2D>()->setSize({1.4f, 0.3f});
        // The trigger senses what lands, while the first collider carries it. With the bun at rest
        // at y -3, it reaches from -2.9 to -1.9. The lower edge of the top bun's template is at
        // -1.75, so a top bun starting there is outside and has to fall in.
        auto trigger = bunTemplate->addComponent<BoxCollider2D>();
        trigger->setTrigger(true);
        trigger->setSize({1.2f, 1.0f});
        trigger->setOffset({0, 0.6f});
        bunTemplate->addComponent<SpriteRenderer>();
        bunTemplate->addComponent<CompareWithFoodOrder>()->OrderList = lines;
        bunTemplate->addComponent<SetChildrenOrderLayer>();
        auto deliver = bunTemplate->addComponent<Y1DeliverFood>();
        deliver->Clock = clock;
        deliver->transformer = belt;
        deliver->setAnim = reaction;
        deliver->customerController = customer;
        deliver->moveDuration = kRide;
        deliver->HamburgerTopCover = topTemplate;
        deliver->NumberControl = order;
        deliver->addTime = 10.0f;
        deliver->reduceTime = 4.0f;
        auto discard = bunTemplate->addComponent<Y1DeleteHumburger>();
        discard->DestroyDuration = kSink;
        discard->generateBottum = spawner;
        bunTemplate->setActive(false);
        spawner->Bread_b = bunTemplate;
    }

    ObjectRef current() const { return pan->NewBreadBottom; }
    // A bun made and slid into place.
    ObjectRef arrive() {
        // A request flag: the spawner clears it when it handles the request. The extra 0.1 s makes
        // sure that the slide is over when the bun is returned.
        spawner->GenerateBottum = true;
        seconds(kSlide + 0.1f);
        return current();
    }
    float beltOffset() const { return belt->spriteRenderer->material.mainTextureOffset.x; }
};

TEST(BurgerBuns, BunsAreMadeOnRequestNamedInOrderAndSlideIntoPlace) {
    Buns t;
    t.frames(1);
    // Set by hand, to show that it is the end of the slide that releases the hold.
    t.spawner->StopGenerateFood = true;
    t.spawner->GenerateBottum = true;
    t.frames(1);
    ObjectRef bun = t.current();
    ASSERT_TRUE(bun);
    EXPECT_EQ(bun->name(), "0");
    EXPECT_EQ(bun->parent(), t.parent);
    EXPECT_TRUE(bun->activeSelf());
    EXPECT_FALSE(t.spawner->GenerateBottum);
    EXPECT_EQ(bun->getComponent<Y1DeliverFood>()->generateBottum, t.spawner);
    t.seconds(kSlide);
    // The slide goes from the template's height of 2 down to -3.
    EXPECT_NEAR(bun->position().y, -3.0f, 1e-4f);
    EXPECT_FALSE(t.spawner->StopGenerateFood);
    t.spawner->GenerateBottum = true;
    t.frames(1);
    EXPECT_EQ(t.current()->name(), "1");
    EXPECT_EQ(t.parent->childCount(), 2);  // the older bun keeps its place
}

TEST(BurgerBuns, ARightBurgerLandsRidesOutAndIsJudged) {
    Buns t;
    t.frames(1);
    ObjectRef bun = t.arrive();
    const float before = t.clock->timeCounter;
    // Starts the serve. The later checks come about 1, 2 and 3 seconds after this call: before the
    // belt starts, during the ride and after the judgement.
    bun->getComponent<Y1DeliverFood>()->Deliver();
    EXPECT_TRUE(t.spawner->StopGenerateFood);
    EXPECT_TRUE(bun->getComponent<CompareWithFoodOrder>()->AfterPack);
    // The top bun falls onto the bun, is attached and the conveyor waits 1.5 s.
    t.seconds(1.0f);
    ASSERT_EQ(bun->childCount(), 1);
    EXPECT_EQ(bun->child(0)->tag(), "Y1_Bread");
    EXPECT_FLOAT_EQ(t.beltOffset(), 0.0f);
    t.seconds(1.0f);
    EXPECT_TRUE(t.belt->isTransforming);
    EXPECT_GT(t.beltOffset(), 0.0f);
    t.seconds(kRide);
    EXPECT_FALSE(t.belt->isTransforming);
    // A reference to a destroyed object tests as false.
    EXPECT_FALSE(bun);
    // Exactly addTime is gained. The seconds spent waiting don't show, since the counter doesn't
    // run down in this setup.
    EXPECT_FLOAT_EQ(t.clock->timeCounter, before + 10.0f);
    EXPECT_TRUE(t.reaction->GenerateRight);
    EXPECT_EQ(t.count("Success"), 1);
    // The next bun follows and releases the hold when it is in place.
    ASSERT_TRUE(t.current());
    EXPECT_EQ(t.current()->name(), "1");
    EXPECT_TRUE(t.spawner->StopGenerateFood);
    const float offset = t.beltOffset();
    t.seconds(kSlide + 0.1f);
    EXPECT_FALSE(t.spawner->StopGenerateFood);
    EXPECT_FLOAT_EQ(t.beltOffset(), offset);  // rests where the ride left it
}

TEST(BurgerBuns, AWrongBurgerCostsTimeAndStillChangesTheOrder) {
    Buns t;
    t.frames(1);
    ObjectRef bun = t.arrive();
    // One ingredient on the bun against an order of none, so the two lists differ.
    bun->getComponent<CompareWithFoodOrder>()->ServingFoodNumberList = {0, 0, 1, 0};
    t.order->RandomNumberList = {0, 0, 0, 0};
    const float before = t.clock->timeCounter;
    bun->getComponent<Y1DeliverFood>()->Deliver();
    t.seconds(1.5f);
    // Written before the judgement, as a marker that a new draw has to overwrite. The bun is wrong
    // against these numbers too, so the verdict stays the same.
    t.order->RandomNumberList = {2, 2, 2, 2};  // redrawn to all zeros by the judgement's new order
    t.seconds(1.0f + kRide);
    EXPECT_FALSE(bun);
    EXPECT_FLOAT_EQ(t.clock->timeCounter, before - 4.0f);
    EXPECT_TRUE(t.reaction->GenerateFalse);
    EXPECT_FALSE(t.reaction->GenerateRight);
    EXPECT_EQ(t.count("Fail"), 1);
    EXPECT_EQ(t.order->RandomNumberList, (std::array<std::int32_t, 4>{0, 0, 0, 0}));
}

TEST(BurgerBuns, ServedIngredientsFreezeWhileTheTopBunStaysLoose) {
    Buns t;
    t.frames(1);
    ObjectRef bun = t.arrive();
    ObjectRef meat = t.world.createObject("Meat");
    meat->setTag("Y1_Meat");
    // The meat starts inside the trigger with its lower edge at -2.8, just above the bun's surface
    // at -2.85, so it settles quickly.
    meat->setPosition({0, -2.7f, 0});
    auto meatBody = meat->addComponent<Rigidbody2D>();
    meat->addComponent<BoxCollider2D>()->setSize({0.8f, 0.2f});
    t.seconds(0.5f);
    ASSERT_EQ(meat->parent(), bun);
    // Index 1 is the count for the tag Y1_Meat.
    EXPECT_EQ(bun->getComponent<CompareWithFoodOrder>()->ServingFoodNumberList[1], 1);
    bun->getComponent<Y1DeliverFood>()->Deliver();
    t.seconds(1.0f);
    EXPECT_EQ(meatBody->bodyType(), RigidbodyType2D::Static);
    // The meat was attached first, as child 0, so the top bun follows as child 1.
    ObjectRef top = bun->child(1);
    ASSERT_TRUE(top);
    EXPECT_EQ(top->getComponent<Rigidbody2D>()->bodyType(), RigidbodyType2D::Dynamic);
    // The top template has no sprite, so this serve also covers a top bun without a renderer.
    EXPECT_EQ(top->getComponent<SpriteRenderer>(), nullptr);
    // Meat was ordered by nobody: the burger fails, and everything on it goes with the bun.
    t.seconds(0.5f + kRide + 0.5f);
    EXPECT_EQ(t.count("Fail"), 1);
    EXPECT_FALSE(meat);
    EXPECT_FALSE(top);
}

TEST(BurgerBuns, ADiscardSinksTheBunAndChangesNothingElse) {
    Buns t;
    t.frames(1);
    ObjectRef bun = t.arrive();
    // An order the empty bun wouldn't match: a judgement would log a failure, take time and redraw
    // these numbers.
    t.order->RandomNumberList = {1, 0, 2, 0};
    const float before = t.clock->timeCounter;
    bun->getComponent<Y1DeleteHumburger>()->DeleteHumburger();
    EXPECT_TRUE(bun->getComponent<CompareWithFoodOrder>()->AfterPack);
    EXPECT_FALSE(t.spawner->StopGenerateFood);
    t.seconds(kSink - 0.1f);
    EXPECT_TRUE(bun);
    EXPECT_EQ(t.current(), bun);  // still the current bun while it sinks
    // Together with the wait above this is kSink plus one frame, so the bun is checked shortly
    // before and just after its end.
    t.seconds(0.1f + burger_test::kDt);
    EXPECT_FALSE(bun);
    // The next bun is requested when the old one goes and needs a further frame to appear.
    t.frames(1);
    ASSERT_TRUE(t.current());
    EXPECT_EQ(t.current()->name(), "1");
    EXPECT_FLOAT_EQ(t.clock->timeCounter, before);
    EXPECT_EQ(t.order->RandomNumberList, (std::array<std::int32_t, 4>{1, 0, 2, 0}));
    EXPECT_FALSE(t.reaction->GenerateRight || t.reaction->GenerateFalse);
    EXPECT_FLOAT_EQ(t.beltOffset(), 0.0f);
    EXPECT_TRUE(t.infos().empty());
}

TEST(BurgerBuns, TwoLandingsInOneFrameJudgeTwice) {
    Buns t;
    t.frames(1);
    ObjectRef bun = t.arrive();
    auto deliver = bun->getComponent<Y1DeliverFood>();
    deliver->Deliver();
    t.frames(1);
    ObjectRef top;
    // The top bun isn't attached yet, so it is still a root object. The template carries the same
    // tag and is told apart by being inactive.
    for (ObjectRef r : t.world.rootObjects())
        if (r->tag() == "Y1_Bread" && r->activeSelf()) top = r;
    ASSERT_TRUE(top);
    auto collider = top->getComponent<Collider2D>();
    const float before = t.clock->timeCounter;
    // Two contacts reported before the next frame. Each starts its own wait and ride, so both
    // judgements count and the clock gains 10 twice.
    deliver->onTriggerBegin(*collider);
    deliver->onTriggerBegin(*collider);
    t.seconds(1.5f + kRide + 0.1f);
    EXPECT_EQ(t.count("Success"), 2);
    EXPECT_FLOAT_EQ(t.clock->timeCounter, before + 20.0f);
}

TEST(BurgerBuns, AServeWhoseBunIsGoneEndsWithoutAJudgement) {
    Buns t;
    t.frames(1);
    ObjectRef bun = t.arrive();
    bun->getComponent<Y1DeliverFood>()->Deliver();
    t.seconds(1.0f);
    // By now the top bun has landed, but the 1.5 s wait before the ride isn't over, so the serve
    // is cut off halfway.
    t.world.destroy(bun);
    t.seconds(1.0f + kRide);
    EXPECT_EQ(t.count("Success") + t.count("Fail"), 0);
    // No judgement also means no request for a next bun.
    EXPECT_FALSE(t.spawner->GenerateBottum);
}

TEST(BurgerBuns, MissingTemplatesAreLoggedAndNothingBreaks) {
    Buns t;
    t.frames(1);
    ObjectRef bun = t.arrive();
    auto deliver = bun->getComponent<Y1DeliverFood>();
    // With no top bun to copy, Deliver logs a warning instead of dropping one.
    deliver->HamburgerTopCover = {};
    deliver->Deliver();
    t.spawner->Bread_b = {};
    t.spawner->GenerateBottum = true;
    t.frames(2);
    // The request is cleared even though no bun could be made, so it doesn't stay pending.
    EXPECT_FALSE(t.spawner->GenerateBottum);
    EXPECT_GE(t.warnings().size(), 2u);
}

}  // namespace
