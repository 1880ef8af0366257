/*
 * Plays small state machines in a World at fixed frame steps and checks which state is current and
 * in which frame each clip event calls back. The flags go round in a loop: a test raises one on
 * Reactions, which copies it to the animator's parameter; the parameter starts a transition, and
 * the entered clip's last event clears the flag, which the next copy carries back. Callbacks are
 * recorded with their frame number, so the expected values depend on exact frame counts.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"

using namespace engine;
using anim::Animator;
using anim::AnimatorController;

namespace {

// An eighth is exact in binary, so four steps make exactly 0.5 and times can be compared without a
// tolerance.
constexpr float kDt = 0.125f;

// A customer's reactions: copies its flags to the animator every frame, and
// the reaction clips clear them again.
struct Reactions : Component {
    bool right = false;
    bool wrong = false;
    Ref<Animator> animator;
    std::vector<std::string> calls;

    void onCreate() override { animator = getComponent<Animator>(); }
    // Copies false as well as true, so clearing a flag also resets its parameter and the reaction
    // is not entered again from Idle.
    void onUpdate() override {
        animator->setBool("GenerateRight", right);
        animator->setBool("GenerateFalse", wrong);
    }
    void note(const std::string& what) {
        calls.push_back(what + "@" + std::to_string(world().time().frameCount));
    }
    void enteredHappy() { note("happy"); }
    void clearRight() {
        right = false;
        note("clearRight");
    }
    void clearWrong() {
        wrong = false;
        note("clearWrong");
    }
    void step() { note("step"); }
    void loopStart() { note("loop"); }
};

// No customer carries this type, so an event bound to it finds no receiver.
struct Elsewhere : Component {
    void act() {}
};

std::shared_ptr<AnimatorController> customerController() {
    auto c = std::make_shared<AnimatorController>();
    c->parameters = {{"GenerateRight"}, {"GenerateFalse"}};
    // Events need not be listed by time: Happy's end event stands before the one at 0, yet is
    // called after it.
    c->states = {
        {"Idle", {1.0f, true, {}}, "customer_idle"},
        {"Happy",
         {0.5f,
          false,
          {{0.5f, "SetBoolGenerateRight_False", anim::callMethod(&Reactions::clearRight)},
           {0.0f, "Cheer", anim::callMethod(&Reactions::enteredHappy)}}},
         "customer_happy"},
        {"Sad",
         {0.5f, false, {{0.5f, "SetBoolGenerateFalse_False", anim::callMethod(&Reactions::clearWrong)}}},
         "customer_sad"},
    };
    // The 1.0 on the way back is a share of the clip, not seconds: the 0.5 s clips are left after
    // four frames of 0.125 s. These transitions have no condition, so the end of the clip is
    // enough.
    c->transitions = {
        {"Idle", "Happy", {{"GenerateRight", true}}},
        {"Idle", "Sad", {{"GenerateFalse", true}}},
        {"Happy", "Idle", {}, 1.0f},
        {"Sad", "Idle", {}, 1.0f},
    };
    return c;
}

struct Customer {
    ObjectRef object;
    Ref<Animator> animator;
    Ref<Reactions> reactions;
};

// The animator comes first, so each frame it sees the flags of the frame before.
Customer makeCustomer(World& w, std::shared_ptr<const AnimatorController> controller) {
    Customer c;
    World::BuildScope scope(w);
    c.object = w.createObject("customer");
    c.animator = c.object->addComponent<Animator>(std::move(controller));
    c.reactions = c.object->addComponent<Reactions>();
    return c;
}

}  // namespace

TEST(Animator, ParametersDriveTransitionsAndClipsCallBackAtTheirTimes) {
    World w;
    Customer c = makeCustomer(w, customerController());
    EXPECT_EQ(c.animator->currentState(), "Idle");
    EXPECT_EQ(c.animator->currentPose(), "customer_idle");
    w.runFrames(3, kDt);
    c.reactions->right = true;
    std::vector<std::string> states;
    for (int i = 0; i < 7; ++i) {
        w.frame(kDt);  // frames 4 to 10
        states.push_back(c.animator->currentState());
    }
    // Frame 4 sets the parameter, frame 5 enters the reaction, which reaches
    // its end (0.5 s) in frame 8 and leaves it at the next frame.
    EXPECT_EQ(states, (std::vector<std::string>{"Idle", "Happy", "Happy", "Happy", "Happy", "Idle", "Idle"}));
    EXPECT_EQ(c.reactions->calls, (std::vector<std::string>{"happy@5", "clearRight@8"}));
    EXPECT_FALSE(c.reactions->right);
    EXPECT_FALSE(c.animator->getBool("GenerateRight"));

    // Frame 11 copies the flag, frame 12 enters Sad, frame 15 reaches 0.5 s and clears the flag,
    // and frame 16 is back in Idle.
    c.reactions->wrong = true;
    w.runFrames(2, kDt);
    EXPECT_EQ(c.animator->currentState(), "Sad");
    EXPECT_EQ(c.animator->currentPose(), "customer_sad");
    w.runFrames(4, kDt);
    EXPECT_EQ(c.animator->currentState(), "Idle");
    EXPECT_EQ(c.reactions->calls.back(), "clearWrong@15");
}

TEST(Animator, LoopingClipsCallTheirEventsOncePerLoop) {
    World w;
    auto controller = std::make_shared<AnimatorController>();
    controller->states = {{"Walk",
                           {0.5f,
                            true,
                            {{0.25f, "Step", anim::callMethod(&Reactions::step)},
                             {0.0f, "Loop", anim::callMethod(&Reactions::loopStart)}}},
                           ""}};
    Customer c = makeCustomer(w, controller);
    c.reactions->setEnabled(false);  // this controller has no parameters to copy
    w.runFrames(16, kDt);            // 2 s: four loops
    // The clip already advances in its first frame, so 0.25 s falls in frame 2 and the wraps in
    // frames 4, 8, 12 and 16. The event at 0 is called at the start and at each wrap, five times
    // in all. The disabled component still receives the calls.
    EXPECT_EQ(c.reactions->calls, (std::vector<std::string>{"loop@1", "step@2", "loop@4", "step@6", "loop@8",
                                                            "step@10", "loop@12", "step@14", "loop@16"}));
}

TEST(Animator, ClipsRunOnGameTime) {
    World w;
    Customer c = makeCustomer(w, customerController());
    c.reactions->right = true;
    w.runFrames(2, kDt);
    ASSERT_EQ(c.animator->currentState(), "Happy");
    w.setTimeScale(0.0f);
    w.runFrames(50, kDt);
    EXPECT_EQ(c.reactions->calls, (std::vector<std::string>{"happy@2"}));
    EXPECT_EQ(c.animator->stateTime(), 0.125f);
    w.setTimeScale(1.0f);
    // Frames keep counting while game time stands still: after frame 52, three more steps take the
    // clip from 0.125 s to 0.5 s in frame 55.
    w.runFrames(3, kDt);
    EXPECT_EQ(c.reactions->calls.back(), "clearRight@55");
}

TEST(Animator, BadNamesAreLoggedOnceAndLeftOut) {
    World w;
    ScopedLogCapture capture(true);
    auto controller = customerController();
    // Placed first, the unconditional transition to "Nowhere" would leave Idle at once if it were
    // kept.
    controller->transitions.insert(controller->transitions.begin(),
                                   {{"Idle", "Nowhere", {}}, {"Idle", "Sad", {{"Missing", true}}}});
    controller->states[1].clip.events.push_back({0.25f, "Dance", anim::callMethod(&Elsewhere::act)});
    Customer c = makeCustomer(w, controller);
    // One for the unknown state and one for the unknown parameter; "Dance" is not reported until
    // it is due.
    EXPECT_EQ(capture.texts(LogLevel::Warning).size(), 2u);
    capture.clear();
    for (int i = 0; i < 5; ++i) c.animator->setBool("Speed", true);
    EXPECT_FALSE(c.animator->getBool("Speed"));
    EXPECT_EQ(capture.texts(LogLevel::Warning).size(), 1u);
    w.runFrames(5, kDt);
    EXPECT_EQ(c.animator->currentState(), "Idle");  // the broken transitions were left out
    capture.clear();
    c.reactions->right = true;
    // Frame 6 copies the flag, frame 7 enters Happy and frame 8 reaches 0.25 s, where "Dance" is
    // due.
    w.runFrames(4, kDt);
    ASSERT_EQ(capture.texts(LogLevel::Warning).size(), 1u);
    EXPECT_NE(capture.texts(LogLevel::Warning)[0].find("\"Dance\" of state \"Happy\" found no receiver"),
              std::string::npos);
}

TEST(Animator, AClonePlaysOnItsOwnFromTheFirstState) {
    World w;
    Customer c = makeCustomer(w, customerController());
    c.reactions->right = true;
    w.runFrames(3, kDt);
    ASSERT_EQ(c.animator->currentState(), "Happy");
    ObjectRef clone = w.instantiate(c.object);
    auto cloneAnimator = clone->getComponent<Animator>();
    EXPECT_EQ(cloneAnimator->currentState(), "Idle");
    EXPECT_FALSE(cloneAnimator->getBool("GenerateRight"));
    EXPECT_EQ(cloneAnimator->controller(), c.animator->controller());
    // The clone copied the raised flag and would otherwise start the reaction on its own.
    clone->getComponent<Reactions>()->right = false;
    const std::vector<std::string> copiedCalls = clone->getComponent<Reactions>()->calls;
    // In frame 5 the original's clip reaches its end and clears its flag, but the state stays
    // Happy until frame 6. The clone's list must not gain that call.
    w.runFrames(2, kDt);
    EXPECT_EQ(cloneAnimator->currentState(), "Idle");
    EXPECT_EQ(c.animator->currentState(), "Happy");
    EXPECT_EQ(clone->getComponent<Reactions>()->calls, copiedCalls);  // no reaction played on the clone
}
