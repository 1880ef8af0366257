/*
 * Checks scene objects and the World that holds them: how poses compose through parents, what
 * reparenting keeps, how active flags spread, how lookups walk the tree, and which bad values are
 * refused. The World tests cover the list of moved objects, which taking empties, and the
 * structure version, a number that differs after a hierarchy change. Most checks need no frame,
 * because these changes and queries take effect at once.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "TestComponents.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

// Compares component by component with a tolerance, since rotations leave rounding errors that an
// exact comparison would trip over.
void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST(GameObject, WorldPoseComposesThroughParents) {
    World w;
    ObjectRef parent = w.createObject("parent");
    parent->setLocalPosition({10, 0, 0});
    parent->setLocalEulerAngles({0, 0, 90});
    parent->setLocalScale({2, 2, 2});
    ObjectRef child = w.createObject("child", parent);
    child->setLocalPosition({1, 0, 0});

    // The parent's scale comes first, then its turn, then its position: (1,0,0) doubles to
    // (2,0,0), turns by 90 degrees to (0,2,0) and moves to (10,2,0).
    expectNear(child->position(), {10, 2, 0});
    expectNear(child->transformPoint({1, 0, 0}), {10, 4, 0});
    expectNear(child->inverseTransformPoint({10, 4, 0}), {1, 0, 0});
    EXPECT_NEAR(child->eulerAngles().z, 90.0f, 1e-3f);

    child->setPosition({0, 0, 0});
    expectNear(child->position(), {0, 0, 0});
    // Setting a world position runs the parent's pose backwards: the origin is (-10,0,0) from the
    // parent, turned back by 90 degrees gives (0,10,0), and halved for the scale gives (0,5,0).
    expectNear(child->localPosition(), {0, 5, 0});
}

TEST(GameObject, ReparentKeepsWorldPoseOrLocalValues) {
    World w;
    ObjectRef a = w.createObject("a");
    a->setLocalPosition({5, 5, 0});
    a->setLocalEulerAngles({0, 0, 45});
    ObjectRef keepWorld = w.createObject("kw");
    keepWorld->setLocalPosition({1, 2, 0});
    ObjectRef keepLocal = w.createObject("kl");
    keepLocal->setLocalPosition({1, 2, 0});

    // With true the local values are recomputed so that the world pose stays; with false the local
    // values stay and the world pose changes with the new parent.
    ASSERT_TRUE(keepWorld->setParent(a, true));
    ASSERT_TRUE(keepLocal->setParent(a, false));
    expectNear(keepWorld->position(), {1, 2, 0});
    expectNear(keepLocal->localPosition(), {1, 2, 0});
    EXPECT_EQ(a->childCount(), 2);
    EXPECT_EQ(a->child(0), keepWorld);
    EXPECT_EQ(a->child(1), keepLocal);
    EXPECT_EQ(keepLocal->siblingIndex(), 1);

    // An empty reference as parent moves the object back to the top level.
    ASSERT_TRUE(keepWorld->setParent({}, true));
    expectNear(keepWorld->position(), {1, 2, 0});
    EXPECT_EQ(a->childCount(), 1);
}

TEST(GameObject, RefusesParentingUnderItselfOrADescendant) {
    ScopedLogCapture log(true);
    World w;
    ObjectRef a = w.createObject("a");
    ObjectRef b = w.createObject("b", a);
    ObjectRef c = w.createObject("c", b);
    // c is a grandchild of a, so accepting this would close a loop in the hierarchy. A refusal
    // returns false, logs one warning and leaves the existing links as they were.
    EXPECT_FALSE(a->setParent(c));
    EXPECT_FALSE(a->setParent(a));
    EXPECT_EQ(c->parent(), b);
    EXPECT_FALSE(a->parent());
    EXPECT_EQ(log.texts(LogLevel::Warning).size(), 2u);
}

TEST(GameObject, BadValuesAreRefusedWithAWarning) {
    ScopedLogCapture log(true);
    World w;
    ObjectRef a = w.createObject("a");
    a->setLayer(8);
    // Both 32 and -1 are refused and the layer stays 8. The third warning comes from asking for
    // child 0 of an object without children, which gives an empty reference.
    a->setLayer(32);
    a->setLayer(-1);
    EXPECT_EQ(a->layer(), 8);
    EXPECT_FALSE(a->child(0));
    EXPECT_EQ(log.texts(LogLevel::Warning).size(), 3u);
}

TEST(GameObject, ActiveInHierarchyFollowsParents) {
    World w;
    ObjectRef a = w.createObject("a");
    ObjectRef b = w.createObject("b", a);
    a->setActive(false);
    // activeSelf is the object's own flag and ignores its parents; activeInHierarchy also needs
    // the parent to be active.
    EXPECT_TRUE(b->activeSelf());
    EXPECT_FALSE(b->activeInHierarchy());
    a->setActive(true);
    EXPECT_TRUE(b->activeInHierarchy());
}

TEST(GameObject, ComponentLookupsOnChildrenAndParents) {
    using testing_support::Plain;
    World w;
    ObjectRef root = w.createObject("root");
    ObjectRef first = w.createObject("first", root);
    ObjectRef deep = w.createObject("deep", first);
    ObjectRef second = w.createObject("second", root);
    auto inDeep = deep->addComponent<testing_support::Plain>();
    auto inSecond = second->addComponent<testing_support::Plain>();
    inDeep->value = 1;
    inSecond->value = 2;

    // Depth first: the first child's subtree comes before the second child.
    EXPECT_EQ(root->getComponentInChildren<Plain>()->value, 1);
    // Switching off first hides deep below it as well, so the default search goes on to second.
    // Passing true includes inactive objects again.
    first->setActive(false);
    EXPECT_EQ(root->getComponentInChildren<Plain>()->value, 2);
    EXPECT_EQ(root->getComponentInChildren<Plain>(true)->value, 1);
    EXPECT_EQ(root->getComponentsInChildren<Plain>(true).size(), 2u);

    // The search begins at the object itself. Here deep is inactive through its parent, so its own
    // component is found only with true.
    EXPECT_EQ(deep->getComponentInParent<Plain>(true)->value, 1);
    auto onRoot = root->addComponent<testing_support::Plain>();
    onRoot->value = 3;
    EXPECT_EQ(second->getComponentInParent<Plain>()->value, 2);
    // leaf has no Plain of its own, so the nearest ancestor answers: 2 from second, not 3 from
    // root.
    ObjectRef leaf = w.createObject("leaf", second);
    EXPECT_EQ(leaf->getComponentInParent<Plain>()->value, 2);
    EXPECT_FALSE(root->getComponent<testing_support::Recorder>());
}

TEST(World, ListsEachMovedObjectOnceUntilTaken) {
    World w;
    ObjectRef before = w.createObject("before");
    before->setPosition({1, 0, 0});  // not tracked yet
    w.trackMoves();
    ObjectRef a = w.createObject("a");
    ObjectRef b = w.createObject("b");
    std::vector<SlotId> moved;
    // Nothing is listed yet: before moved ahead of the tracking, and creating a and b does not
    // count as a move.
    w.takeMovedObjects(moved);
    EXPECT_TRUE(moved.empty());

    // The cases run in order on the same objects, and each relies on the state left by the one
    // before, so they cannot be reordered or run alone.
    struct Case {
        const char* what;
        std::function<void()> change;
        std::vector<SlotId> listed;
    };
    const std::vector<Case> cases = {
        {"a move, twice",
         [&] {
             a->setPosition({2, 0, 0});
             // Ends at x = 3, which the next case sets again to show that an unchanged value lists
             // nothing.
             a->translate({1, 0, 0});
         },
         {a->id()}},
        {"a value it already has",
         [&] {
             a->setPosition({3, 0, 0});
             a->setLocalScale({1, 1, 1});
         },
         {}},
        {"a turn and a scale",
         [&] {
             b->setLocalEulerAngles({0, 0, 30});
             a->setLocalScale({2, 1, 1});
         },
         {b->id(), a->id()}},
        {"a new parent and a layer",
         [&] {
             // Keeping the local values under a moved and scaled parent changes b's world pose. A
             // layer change is listed too, although nothing moves.
             b->setParent(a, false);
             before->setLayer(3);
         },
         {b->id(), before->id()}},
        {"the same layer and parent",
         [&] {
             before->setLayer(3);
             b->setParent(a);
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        // Taking replaces the contents of moved and empties the world's list, so each case sees
        // only its own changes, in the order they were made.
        w.takeMovedObjects(moved);
        EXPECT_EQ(moved, c.listed);
    }
}

TEST(World, StructureVersionCountsHierarchyChangesOnly) {
    World w;
    ObjectRef a = w.createObject("a");
    ObjectRef b = w.createObject("b");
    auto c = a->addComponent<testing_support::Plain>();
    std::uint64_t v = w.structureVersion();
    // Remembers the version it has just seen, so each call answers only for what happened since
    // the previous call.
    auto changed = [&] {
        const bool yes = w.structureVersion() != v;
        v = w.structureVersion();
        return yes;
    };
    a->setPosition({1, 2, 3});
    EXPECT_FALSE(changed());
    b->setParent(a);
    EXPECT_TRUE(changed());
    a->setActive(false);
    EXPECT_TRUE(changed());
    a->setActive(true);
    EXPECT_TRUE(changed());
    c->setEnabled(false);
    EXPECT_TRUE(changed());
    b->addComponent<testing_support::Plain>();
    EXPECT_TRUE(changed());
    // The version changes with the request itself, before any frame has carried out the
    // destruction.
    w.destroy(b);
    EXPECT_TRUE(changed());
}

TEST(World, FindsByNameAndTag) {
    World w;
    ObjectRef a = w.createObject("a");
    a->setTag("Player");
    ObjectRef b = w.createObject("b");
    EXPECT_EQ(w.find("b"), b);
    EXPECT_EQ(w.findWithTag("Player"), a);
    EXPECT_FALSE(w.find("none"));
    // The tag is still set, but the search passes over inactive objects.
    a->setActive(false);
    EXPECT_FALSE(w.findWithTag("Player"));
}
