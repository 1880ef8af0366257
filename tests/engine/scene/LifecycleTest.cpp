/*
 * Drives a World by hand with frame() and checks when it calls its components' lifecycle methods,
 * mostly by comparing journals written by Recorder components. The create and enable calls come
 * straight from activation, while start, update and late update wait for a frame, and disable and
 * destroy caused by a destruction come at that frame's end. Where a journal is used it is declared
 * before the World, so it outlives the components that write to it.
 */
#include <gtest/gtest.h>

#include "TestComponents.h"
#include "engine/scene/World.h"

using namespace engine;
using testing_support::Recorder;
using Journal = std::vector<std::string>;

TEST(Lifecycle, CallsComeInOrderAcrossFramesAndDestruction) {
    Journal j;
    World w;
    ObjectRef o = w.createObject("o");
    auto r = o->addComponent<Recorder>(&j);
    EXPECT_EQ(j, (Journal{"r:create", "r:enable"}));
    w.frame(0.016f);
    w.frame(0.016f);
    EXPECT_EQ(j, (Journal{"r:create", "r:enable", "r:start", "r:update", "r:late", "r:update", "r:late"}));
    j.clear();
    w.destroy(o);
    EXPECT_TRUE(r);  // still there until the end of the frame
    // A destroyed object still gets its update and late update in this frame; disable and destroy
    // come after them.
    w.frame(0.016f);
    EXPECT_EQ(j, (Journal{"r:update", "r:late", "r:disable", "r:destroy"}));
    EXPECT_FALSE(r);
    EXPECT_FALSE(o);
}

TEST(Lifecycle, InactiveObjectWakesOnFirstActivation) {
    Journal j;
    World w;
    ObjectRef o = w.createObject("o");
    o->setActive(false);
    o->addComponent<Recorder>(&j);
    w.frame(0.016f);
    EXPECT_TRUE(j.empty());
    o->setActive(true);
    EXPECT_EQ(j, (Journal{"r:create", "r:enable"}));
    // Switching off and on again repeats only disable and enable; create belongs to the first
    // activation.
    o->setActive(false);
    o->setActive(true);
    EXPECT_EQ(j, (Journal{"r:create", "r:enable", "r:disable", "r:enable"}));
    w.frame(0.016f);
    EXPECT_EQ(j.back(), "r:late");
    EXPECT_EQ(std::count(j.begin(), j.end(), "r:create"), 1);
    EXPECT_EQ(std::count(j.begin(), j.end(), "r:start"), 1);
}

TEST(Lifecycle, DisabledComponentWakesButStartsOnlyWhenEnabled) {
    Journal j;
    World w;
    ObjectRef o = w.createObject("o");
    {
        World::BuildScope scope(w);
        auto r = o->addComponent<Recorder>(&j);
        r->setEnabled(false);
        EXPECT_TRUE(j.empty());  // the scope holds the calls back
    }
    // Closing the scope releases create even for a disabled component, but enable and start wait
    // for setEnabled(true).
    EXPECT_EQ(j, (Journal{"r:create"}));
    w.frame(0.016f);
    EXPECT_EQ(j, (Journal{"r:create"}));
    o->getComponent<Recorder>()->setEnabled(true);
    w.frame(0.016f);
    EXPECT_EQ(j, (Journal{"r:create", "r:enable", "r:start", "r:update", "r:late"}));
}

TEST(Lifecycle, BuildScopeLetsFieldsBeSetBeforeCreate) {
    struct ReadsOnCreate : Component {
        int seen = -1;
        int value = 0;
        void onCreate() override { seen = value; }
    };
    World w;
    Ref<ReadsOnCreate> c;
    {
        World::BuildScope scope(w);
        // Without the scope, onCreate would run inside addComponent, before value is set, and seen
        // would be 0.
        c = w.createObject("o")->addComponent<ReadsOnCreate>();
        c->value = 7;
    }
    EXPECT_EQ(c->seen, 7);
}

TEST(Lifecycle, ComponentAddedDuringUpdateStartsNextFrame) {
    Journal j;
    struct Spawner : Component {
        Journal* j;
        bool done = false;
        explicit Spawner(Journal* jj) : j(jj) {}
        void onUpdate() override {
            // Spawns once only, or the second frame would add more entries to the journal.
            if (done) return;
            done = true;
            world().createObject("new")->addComponent<Recorder>(j, "n");
        }
    };
    World w;
    w.createObject("s")->addComponent<Spawner>(&j);
    w.frame(0.016f);
    EXPECT_EQ(j, (Journal{"n:create", "n:enable"}));
    // The recorder got create and enable inside the first frame's update, but its start, update
    // and late update all wait for this one.
    w.frame(0.016f);
    EXPECT_EQ(j, (Journal{"n:create", "n:enable", "n:start", "n:update", "n:late"}));
}

TEST(Lifecycle, DestroyedComponentAloneLeavesItsObject) {
    Journal j;
    World w;
    ObjectRef o = w.createObject("o");
    auto r = o->addComponent<Recorder>(&j);
    auto keep = o->addComponent<testing_support::Plain>();
    w.destroy(r);
    w.frame(0.016f);
    EXPECT_FALSE(r);
    EXPECT_TRUE(keep);
    EXPECT_EQ(o->componentCount(), 1);
    EXPECT_EQ(j.back(), "r:destroy");
}
