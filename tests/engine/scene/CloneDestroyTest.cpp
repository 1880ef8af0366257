/*
 * Checks what a World does to object trees, and to the handles pointing at them, when objects are
 * copied, destroyed or replaced along with their scene. A test builds a small tree, keeps
 * ObjectRef and Ref handles to it, triggers the operation and then tests the handles as booleans
 * or compares them. What destroy and loadScene ask for happens at the end of a frame, so those
 * tests run a frame before checking. Local component types record or trigger things from inside
 * their callbacks, which the World calls.
 */
#include <gtest/gtest.h>

#include <functional>

#include "TestComponents.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"

using namespace engine;
using testing_support::Plain;

namespace {

// Holds references the way game components do, plus a listener that calls
// back into a component, like a button's click event set up in a scene.
struct Linker : Component {
    // The test aims self, childObject and childPlain inside the copied tree and the two outside
    // handles beyond it, so one clone shows both redirected and untouched references.
    ObjectRef self;
    ObjectRef childObject;
    ObjectRef outside;
    Ref<Plain> childPlain;
    Ref<Plain> outsidePlain;
    std::vector<std::function<void()>> listeners;
    int calls = 0;
};

void callOn(Ref<Linker> target) {
    target->calls++;
}

}  // namespace

TEST(Clone, CopiesTreeFieldsAndRedirectsInnerReferences) {
    World w;
    ObjectRef outside = w.createObject("outside");
    auto outsidePlain = outside->addComponent<Plain>();

    ObjectRef tmpl = w.createObject("template");
    tmpl->setTag("T");
    tmpl->setLayer(5);
    tmpl->setLocalPosition({1, 2, 3});
    ObjectRef child = w.createObject("child", tmpl);
    auto childPlain = child->addComponent<Plain>();
    childPlain->value = 41;
    auto link = tmpl->addComponent<Linker>();
    link->self = tmpl;
    link->childObject = child;
    link->outside = outside;
    link->childPlain = childPlain;
    link->outsidePlain = outsidePlain;
    Ref<Linker> selfRef = link;
    // The handle is captured by value and so sits hidden inside the std::function, where no walk
    // over the component's fields can reach it. The copied closure must still end up pointing at
    // the clone's Linker, which the call counts at the end of the test prove.
    link->listeners.push_back([selfRef] { callOn(selfRef); });
    tmpl->setActive(false);

    ObjectRef clone = w.instantiate(tmpl);
    ASSERT_TRUE(clone);
    EXPECT_NE(clone, tmpl);
    EXPECT_EQ(clone->name(), "template");
    EXPECT_EQ(clone->tag(), "T");
    EXPECT_EQ(clone->layer(), 5);
    EXPECT_FALSE(clone->activeSelf());  // clones keep the active flag
    EXPECT_EQ(clone->position(), (Vec3{1, 2, 3}));
    ASSERT_EQ(clone->childCount(), 1);

    auto cl = clone->getComponent<Linker>();
    ASSERT_TRUE(cl);
    EXPECT_EQ(cl->self, clone);
    EXPECT_EQ(cl->childObject, clone->child(0));
    // The target is not part of the template's tree, so original and clone share it.
    EXPECT_EQ(cl->outside, outside);
    EXPECT_EQ(cl->outsidePlain, outsidePlain);
    EXPECT_NE(cl->childPlain, childPlain);
    EXPECT_EQ(cl->childPlain->value, 41);
    EXPECT_EQ(cl->childPlain->object(), clone->child(0));

    // The listener copied with the clone calls the clone's own component.
    cl->listeners.front()();
    EXPECT_EQ(cl->calls, 1);
    EXPECT_EQ(link->calls, 0);
}

TEST(Clone, WithParentKeepsLocalValuesAndWithPoseSetsWorldPose) {
    World w;
    ObjectRef container = w.createObject("container");
    container->setLocalPosition({100, 0, 0});
    ObjectRef tmpl = w.createObject("tmpl");
    tmpl->setLocalPosition({1, 1, 0});

    // The local position is kept as it is and not recomputed to hold the world position: (1, 1, 0)
    // under a container at x = 100 stays (1, 1, 0) locally.
    ObjectRef underParent = w.instantiate(tmpl, container);
    EXPECT_EQ(underParent->localPosition(), (Vec3{1, 1, 0}));
    EXPECT_EQ(underParent->parent(), container);
    EXPECT_EQ(container->child(container->childCount() - 1), underParent);

    ObjectRef placed = w.instantiate(tmpl, Vec3{5, 6, 0}, Quat::identity());
    EXPECT_EQ(placed->position(), (Vec3{5, 6, 0}));
    EXPECT_FALSE(placed->parent());
}

TEST(Clone, ActiveCloneWakesAfterItsFieldsAreCopied) {
    struct Wake : Component {
        int value = 0;
        int seen = -1;
        void onCreate() override { seen = value; }
    };
    World w;
    ObjectRef tmpl = w.createObject("tmpl");
    // Deactivated before Wake is added, so onCreate has not run on the template and its seen is
    // still -1 when the clone copies it.
    tmpl->setActive(false);
    tmpl->addComponent<Wake>()->value = 9;
    ObjectRef clone = w.instantiate(tmpl);
    EXPECT_EQ(clone->getComponent<Wake>()->seen, -1);
    // Activation alone runs onCreate, with no frame in between. Reading 9 rather than the default
    // 0 shows that the field copy came first.
    clone->setActive(true);
    EXPECT_EQ(clone->getComponent<Wake>()->seen, 9);
}

TEST(Destroy, TakesEffectAtTheEndOfTheFrame) {
    World w;
    ObjectRef container = w.createObject("container");
    for (int i = 0; i < 3; ++i) w.createObject("c" + std::to_string(i), container);

    struct Cleaner : Component {
        int countAfter = -1;
        void onUpdate() override {
            GameObject& o = gameObject();
            // Counting upwards works only because destroyed children stay in the list until the
            // frame ends. If they left at once, the indices would shift and the loop would skip
            // every other child. With "late" added, the count is 3 + 1 = 4.
            for (int i = 0; i < o.childCount(); ++i) world().destroy(o.child(i));
            world().createObject("late", object());
            countAfter = o.childCount();
        }
    };
    auto cleaner = container->addComponent<Cleaner>();
    ObjectRef first = container->child(0);
    w.frame(0.016f);
    EXPECT_EQ(cleaner->countAfter, 4);  // the three old children kept their places
    EXPECT_FALSE(first);
    EXPECT_EQ(container->childCount(), 1);  // only this frame's "late" is left
}

TEST(Destroy, TwiceOrEmptyIsRefusedWithAWarning) {
    ScopedLogCapture log(true);
    World w;
    ObjectRef o = w.createObject("o");
    w.destroy(o);
    // Refused because the object is already waiting to be destroyed. The call after the frame is
    // refused for another reason, its handle being empty by then, which makes two warnings in
    // total.
    w.destroy(o);
    w.frame(0.016f);
    w.destroy(o);
    EXPECT_EQ(log.texts(LogLevel::Warning).size(), 2u);
}

TEST(Destroy, ChildrenAndTheirComponentsGoWithTheParent) {
    World w;
    ObjectRef parent = w.createObject("p");
    ObjectRef child = w.createObject("c", parent);
    auto comp = child->addComponent<Plain>();
    w.destroy(parent);
    w.frame(0.016f);
    EXPECT_FALSE(child);
    EXPECT_FALSE(comp);
    EXPECT_EQ(w.objectCount(), 0u);
}

TEST(Destroy, HandleStaysEmptyWhenTheSlotIsReused) {
    World w;
    ObjectRef old = w.createObject("old");
    auto oldComp = old->addComponent<Plain>();
    w.destroy(old);
    w.frame(0.016f);
    ObjectRef fresh = w.createObject("fresh");
    auto freshComp = fresh->addComponent<Plain>();
    // Both handles carry the same index, so the index alone cannot tell the old object from the
    // new one. The old handles must stay empty even though their slot is occupied again.
    EXPECT_EQ(fresh.id().index, old.id().index);
    EXPECT_FALSE(old);
    EXPECT_FALSE(oldComp);
    EXPECT_TRUE(freshComp);
}

TEST(Destroy, InsideOnDestroyOfAnotherObjectIsSafe) {
    struct Chain : Component {
        ObjectRef next;
        void onDestroy() override {
            // Runs while the World is already carrying out destructions. The request made here is
            // still served within the same frame call, so b is gone after a single frame.
            if (next) world().destroy(next);
        }
    };
    World w;
    ObjectRef a = w.createObject("a");
    ObjectRef b = w.createObject("b");
    a->addComponent<Chain>()->next = b;
    w.destroy(a);
    w.frame(0.016f);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
}

TEST(Scenes, LoadReplacesTheSceneAtTheEndOfTheFrameAndKeepsTimeScale) {
    World w;
    int builtA = 0;
    int builtB = 0;
    w.scenes().add(0, "a", [&](World& world) {
        ++builtA;
        world.createObject("in a");
    });
    w.scenes().add(1, "b", [&](World& world) {
        ++builtB;
        world.createObject("in b");
    });
    ASSERT_TRUE(w.loadSceneNow(0));
    ObjectRef inA = w.find("in a");
    ASSERT_TRUE(inA);

    struct Loader : Component {
        void onUpdate() override {
            world().loadScene(1);
            stillHere = static_cast<bool>(world().find("in a"));
        }
        bool stillHere = false;
    };
    auto loader = inA->addComponent<Loader>();
    // A time scale of zero does not stop onUpdate, so the Loader still gets to request the scene.
    // The new scene must not reset the scale to 1 either.
    w.setTimeScale(0.0f);
    w.frame(0.016f);
    EXPECT_FALSE(inA);
    EXPECT_FALSE(loader);
    EXPECT_TRUE(w.find("in b"));
    EXPECT_EQ(w.activeSceneIndex(), 1);
    EXPECT_EQ(builtB, 1);
    EXPECT_EQ(w.time().timeScale, 0.0f);

    ScopedLogCapture log(true);
    // No scene is registered under 7, so the request fails at once with one warning.
    EXPECT_FALSE(w.loadScene(7));
    EXPECT_EQ(log.texts(LogLevel::Warning).size(), 1u);
    // Index 0 already belongs to "a", and a second registration is turned down.
    EXPECT_FALSE(w.scenes().add(0, "again", [](World&) {}));
}

TEST(Scenes, UnloadFreesEveryRootAndKeepsWhatOnDestroyMade) {
    struct Leaver : Component {
        void onDestroy() override { world().createObject("made while unloading"); }
    };
    World w;
    w.scenes().add(0, "many", [](World& world) {
        for (int i = 0; i < 300; ++i) {
            ObjectRef o = world.createObject("root");
            // The child is created as a root and moved under o afterwards, which is why 300 roots
            // are expected and not 600.
            world.createObject("child")->setParent(o, false);
        }
        // Only one of the 300 roots gets a Leaver, so exactly one object is made during the
        // unload.
        world.find("root")->addComponent<Leaver>();
    });
    w.scenes().add(1, "next", [](World& world) { world.createObject("next"); });
    ASSERT_TRUE(w.loadSceneNow(0));
    ASSERT_EQ(w.rootObjects().size(), 300u);
    ASSERT_TRUE(w.loadSceneNow(1));
    std::vector<std::string> names;
    for (ObjectRef r : w.rootObjects()) names.push_back(r->name());
    // The object made in onDestroy comes first because the old scene is torn down before the
    // builder of the next one runs. It survives the unload that created it.
    EXPECT_EQ(names, (std::vector<std::string>{"made while unloading", "next"}));
    EXPECT_FALSE(w.find("root"));
    EXPECT_FALSE(w.find("child"));
}
