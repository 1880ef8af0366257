/*
 * Checks how an order is rolled, how food on the bun is counted, and how the two are compared. One
 * component writes four random amounts to the order lines, another on the bun keeps the served
 * counts by tag, and a third judges one list against the other. The position in the list stands
 * for the same kind of food in all of them. The tests call the trigger methods directly instead of
 * letting physics do it, and set counts by hand where only the comparison matters.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "Bread/Bottom/CompareWithFoodOrder.h"
#include "Bread/Bottom/SetChildrenOrderLayer.h"
#include "Bread/Bottom/Y1DeliverFood.h"
#include "BurgerTestSupport.h"
#include "Y1FoodNumber.h"
#include "Y1NumberControl.h"
#include "engine/core/Random.h"
#include "engine/physics/Colliders.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Label.h"

using namespace engine;
using namespace kinesis::burger;

namespace {

struct Orders : burger_test::Fixture {
    std::vector<Ref<Y1FoodNumber>> lines;
    Ref<Y1NumberControl> order;
    ObjectRef bun;
    Ref<CompareWithFoodOrder> compare;
    Ref<Y1DeliverFood> deliver;

    Orders() {
        // A fixed seed gives the same rolls in every run, so the checks on random orders cannot
        // fail by chance.
        random::seed(7);
        World::BuildScope scope(world);
        for (int k = 0; k < 4; ++k) {
            ObjectRef o = world.createObject("Line" + std::to_string(k));
            o->addComponent<ui::Label>();
            lines.push_back(o->addComponent<Y1FoodNumber>());
        }
        ObjectRef o = world.createObject("Order");
        order = o->addComponent<Y1NumberControl>();
        order->Foods = lines;
        order->MaxNumberOfFood = 3;
        order->MaxNumberOfFoods = 10;
        order->RandomNumberList = {9, 9, 9, 9};  // whatever the scene stored is replaced
        bun = world.createObject("0");
        compare = bun->addComponent<CompareWithFoodOrder>();
        // The same line objects as in the order: the order writes the wanted amount to them, and
        // the bun's counts lower the number they show.
        compare->OrderList = lines;
        bun->addComponent<SetChildrenOrderLayer>();
        deliver = bun->addComponent<Y1DeliverFood>();
        deliver->NumberControl = order;
    }

    // An ingredient with a tag and a collider, as the trigger sees it.
    Ref<BoxCollider2D> food(const std::string& tag) {
        // Created without a parent, so a parent found later comes from the trigger.
        ObjectRef f = world.createObject(tag);
        f->setTag(tag);
        f->addComponent<SpriteRenderer>();
        return f->addComponent<BoxCollider2D>();
    }
    std::string text(int k) { return lines[static_cast<std::size_t>(k)]->Text->text; }
};

TEST(BurgerOrders, OrdersStayWithinTheBudgetAndThePerKindLimit) {
    Orders t;
    t.frames(1);
    // One slot for each total from 0 to 9.
    int seenTotal[10] = {};
    for (int round = 0; round < 3000; ++round) {
        t.order->WriteNumber();
        const auto& o = t.order->RandomNumberList;
        const int total = std::accumulate(o.begin(), o.end(), 0);
        ASSERT_LE(total, 9);
        for (int k = 0; k < 4; ++k) {
            ASSERT_GE(o[static_cast<std::size_t>(k)], 0);
            ASSERT_LE(o[static_cast<std::size_t>(k)], 3);
            EXPECT_EQ(t.lines[static_cast<std::size_t>(k)]->maxFoodNumber, o[static_cast<std::size_t>(k)]);
            EXPECT_EQ(t.text(k), std::to_string(o[static_cast<std::size_t>(k)]));
        }
        // The asserts above leave the test on failure, so total is a valid index here.
        ++seenTotal[total];
    }
    // The first kind always fits a budget of at least 8.
    EXPECT_EQ(seenTotal[0], 0);
    // The highest allowed total does turn up, so the limit of 9 is reached and not just respected.
    EXPECT_GT(seenTotal[9], 0);
}

TEST(BurgerOrders, ATinyBudgetGivesAnAllZeroOrderThatAnEmptyBunMatches) {
    Orders t;
    t.order->MaxNumberOfFoods = 1;  // budgets -1..1 never leave 1 over
    t.frames(1);
    EXPECT_EQ(t.order->RandomNumberList, (std::array<std::int32_t, 4>{0, 0, 0, 0}));
    // Four zeros served against four zeros ordered is a match, and a match logs nothing.
    EXPECT_TRUE(t.deliver->CheckFood());
    EXPECT_TRUE(t.infos().empty());
}

TEST(BurgerOrders, CountsByTagAttachAndDetachOneFrameAfterLeaving) {
    Orders t;
    t.frames(1);
    auto meat = t.food("Y1_Meat");
    auto other = t.food("Y1_Bread");
    t.compare->onTriggerBegin(*meat);
    t.compare->onTriggerBegin(*other);
    // Meat counts at index 1. The other tag is neither counted nor attached to the bun.
    EXPECT_EQ(t.compare->ServingFoodNumberList, (std::array<std::int32_t, 4>{0, 1, 0, 0}));
    EXPECT_EQ(meat->gameObject().parent(), t.bun);
    EXPECT_FALSE(other->gameObject().parent());

    // It bounces off: subtracted at once, still a child until the next frame.
    t.compare->onTriggerEnd(*meat);
    EXPECT_EQ(t.compare->ServingFoodNumberList[1], 0);
    EXPECT_EQ(meat->gameObject().parent(), t.bun);
    t.frames(1);
    EXPECT_FALSE(meat->gameObject().parent());

    // Out and back in within one frame: counted again, and the pending detach still runs.
    t.compare->onTriggerBegin(*meat);
    t.compare->onTriggerEnd(*meat);
    t.compare->onTriggerBegin(*meat);
    EXPECT_EQ(t.compare->ServingFoodNumberList[1], 1);
    t.frames(1);
    EXPECT_FALSE(meat->gameObject().parent());
}

TEST(BurgerOrders, AfterPackStopsCountingBothWays) {
    Orders t;
    t.frames(1);
    auto cheese = t.food("Y1_Cheese");
    t.compare->onTriggerBegin(*cheese);
    t.compare->AfterPack = true;
    auto tomato = t.food("Y1_Tomato");
    t.compare->onTriggerBegin(*tomato);
    // The cheese was counted before packing, so its leaving must not lower the count: it stays 1.
    t.compare->onTriggerEnd(*cheese);
    EXPECT_EQ(t.compare->ServingFoodNumberList, (std::array<std::int32_t, 4>{1, 0, 0, 0}));
    EXPECT_FALSE(tomato->gameObject().parent());
}

TEST(BurgerOrders, OrderLinesShowWhatIsMissingAndNeverANegative) {
    Orders t;
    t.frames(1);
    // Set after the first frame, because that frame rolls an order and writes its own amounts
    // here.
    for (auto& l : t.lines) l->maxFoodNumber = 2;
    // With 2 wanted of each kind, the lines show 2-0, 2-1 and 2-2; the last would be -1 and shows
    // 0.
    t.compare->ServingFoodNumberList = {0, 1, 2, 3};
    t.frames(1);
    EXPECT_EQ(t.text(0), "2");
    EXPECT_EQ(t.text(1), "1");
    EXPECT_EQ(t.text(2), "0");
    EXPECT_EQ(t.text(3), "0");  // over-served
}

TEST(BurgerOrders, JudgementIsExactAndLogsOnlyTheFirstDifference) {
    struct Case {
        std::array<std::int32_t, 4> served;
        std::array<std::int32_t, 4> ordered;
        bool right;
        // The expected log: the index of the first kind that differs, then its served and ordered
        // amounts. In the second case index 3 differs as well (0 against 1) but is not logged.
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {{1, 2, 0, 1}, {1, 2, 0, 1}, true, {}},
        {{1, 3, 0, 0}, {1, 2, 0, 1}, false, {"1", "3 2"}},  // over-served meat fails first
        {{0, 0, 0, 0}, {0, 0, 1, 0}, false, {"2", "0 1"}},
        {{2, 0, 0, 2}, {1, 0, 0, 0}, false, {"0", "2 1"}},
    };
    for (const Case& c : cases) {
        Orders t;
        t.frames(1);
        // Drops what the first frame logged, so that only CheckFood's lines are compared.
        t.log.clear();
        t.compare->ServingFoodNumberList = c.served;
        // Replaces the order that the first frame rolled, so this has to come after it.
        t.order->RandomNumberList = c.ordered;
        EXPECT_EQ(t.deliver->CheckFood(), c.right);
        EXPECT_EQ(t.infos(), c.lines);
    }
}

TEST(BurgerOrders, LaterChildrenDrawOverEarlierOnes) {
    Orders t;
    t.frames(1);
    std::vector<Ref<SpriteRenderer>> renderers;
    for (const char* tag : {"Y1_Meat", "Y1_Cheese", "Y1_Bread"}) {
        auto f = t.food(tag);
        // The order of these calls makes the child order, and with it the expected sorting orders
        // 0, 1 and 2.
        f->gameObject().setParent(t.bun);
        renderers.push_back(f->gameObject().getComponent<SpriteRenderer>());
    }
    // A child without a renderer must not upset the pass over the children.
    t.world.createObject("NoRenderer", t.bun);
    t.frames(1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(renderers[static_cast<std::size_t>(i)]->sortingOrder, i);
}

TEST(BurgerOrders, BrokenSceneValuesAreLoggedNotFatal) {
    Orders t;
    // All three values are broken before the first frame, which is when the order is checked and
    // rolled.
    t.order->MaxNumberOfFood = 7;
    t.order->Foods.pop_back();
    t.deliver->NumberControl = {};
    t.frames(1);
    EXPECT_EQ(t.order->MaxNumberOfFood, 3);
    // With only three lines left, the fourth kind has nowhere to be shown and is ordered as 0.
    EXPECT_EQ(t.order->RandomNumberList[3], 0);
    // Without an order to compare with, the judgement is false, even for an empty bun.
    EXPECT_FALSE(t.deliver->CheckFood());
    EXPECT_GE(t.warnings().size(), 3u);
}

}  // namespace
