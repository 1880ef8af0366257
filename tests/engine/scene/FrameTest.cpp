/*
 * Checks the order of phases inside World::frame, how frame time becomes fixed steps, and how
 * systems are torn down with their World. Probe and Comp append a word to the shared g_order list
 * from their callbacks, so system and component phases appear in one sequence. Probe also counts
 * fixed steps, which the timing test reads across several frames.
 */
#include <gtest/gtest.h>

#include "engine/scene/World.h"

using namespace engine;

namespace {

// Outlives the single tests, so a test that compares it has to clear it first.
std::vector<std::string> g_order;

struct Probe : EngineSystem {
    int fixedSteps = 0;
    void onInput(World&) override { g_order.push_back("input"); }
    void onFixedStep(World&, float dt) override {
        ++fixedSteps;
        EXPECT_FLOAT_EQ(dt, 0.02f);
        g_order.push_back("fixed");
    }
    void onFrameUpdate(World&) override { g_order.push_back("frameUpdate"); }
    void onLateUpdate(World&) override { g_order.push_back("systemLate"); }
    void onRender(World&) override { g_order.push_back("render"); }
};

struct Comp : Component {
    void onStart() override { g_order.push_back("start"); }
    void onUpdate() override { g_order.push_back("update"); }
    void onLateUpdate() override { g_order.push_back("late"); }
    void onDestroy() override { g_order.push_back("destroy"); }
};

}  // namespace

TEST(Frame, PhasesRunInTheDocumentedOrder) {
    g_order.clear();
    World w;
    w.addSystem(std::make_unique<Probe>());
    ObjectRef o = w.createObject("o");
    o->addComponent<Comp>();
    // Destroyed before its first frame, yet the component still goes through start, update and
    // late, and "destroy" comes after "render".
    w.destroy(o);
    // Exactly one fixed step long, so "fixed" appears once.
    w.frame(0.02f);
    EXPECT_EQ(g_order, (std::vector<std::string>{"input", "fixed", "start", "update", "frameUpdate", "late",
                                                 "systemLate", "render", "destroy"}));
}

TEST(Frame, FixedStepsComeFromTheScaledAccumulator) {
    World w;
    Probe* p = w.addSystem(std::make_unique<Probe>());
    // Each frame is worth 2.5 steps of 0.02 s, so the remainder must carry over to the next frame:
    // 0.5 / 0.02 = 25. Dropping it would give only 20.
    w.runFrames(10, 0.05f);  // 0.5 s
    EXPECT_EQ(p->fixedSteps, 25);
    w.setTimeScale(0.0f);
    w.runFrames(10, 0.05f);
    EXPECT_EQ(p->fixedSteps, 25);
    EXPECT_FLOAT_EQ(w.time().deltaTime, 0.0f);
    EXPECT_FLOAT_EQ(w.time().unscaledDeltaTime, 0.05f);
    w.setTimeScale(2.0f);
    // Scaled by 2, the frame adds 0.1 s, which is 5 more steps.
    w.runFrames(1, 0.05f);
    EXPECT_EQ(p->fixedSteps, 30);
}

TEST(Frame, TimeIsCappedPerFrameAndScaled) {
    World w;
    w.setTimeScale(0.5f);
    // The cap applies to the real time before scaling, so the scaled delta is half of the maximum.
    w.frame(10.0f);
    EXPECT_FLOAT_EQ(w.time().unscaledDeltaTime, w.time().maximumDeltaTime);
    EXPECT_FLOAT_EQ(w.time().deltaTime, w.time().maximumDeltaTime * 0.5f);
    EXPECT_EQ(w.time().frameCount, 1u);
    w.setTargetFrameRate(60);
    EXPECT_EQ(w.time().targetFrameRate, 60);
}

TEST(Frame, ASystemGoingLooksUpOnlySystemsStillThere) {
    struct First : EngineSystem {};
    struct Second : EngineSystem {};
    struct Third : EngineSystem {};
    struct Watcher : EngineSystem {
        World* world = nullptr;
        bool* sawFirst = nullptr;
        bool* sawThird = nullptr;
        // Runs while the World is being destroyed and looks up one system added before this one
        // and one added after it.
        ~Watcher() override {
            *sawFirst = world->system<First>() != nullptr;
            *sawThird = world->system<Third>() != nullptr;
        }
    };
    // Both flags start opposite to the expected result, so the test fails if the destructor never
    // runs. They live outside the block because the watcher dies with the World.
    bool sawFirst = true;
    bool sawThird = false;
    {
        World w;
        w.addSystem(std::make_unique<First>());
        w.addSystem(std::make_unique<Second>());
        Watcher* watcher = w.addSystem(std::make_unique<Watcher>());
        w.addSystem(std::make_unique<Third>());
        watcher->world = &w;
        watcher->sawFirst = &sawFirst;
        watcher->sawThird = &sawThird;
        // Both kept in the look-up cache before the world goes.
        ASSERT_NE(w.system<First>(), nullptr);
        ASSERT_NE(w.system<Third>(), nullptr);
    }
    // Systems go in the order they were added, and a cached look-up must not return one that is
    // already gone.
    EXPECT_FALSE(sawFirst);
    EXPECT_TRUE(sawThird);
}
