/*
 * Runs a scene: it holds the slot tables, clones and destroys object trees, and drives the frame.
 * Objects and components are named by slot index and generation, so an id kept after destruction
 * resolves to null and not to the slot's next user. refreshComponent turns changes of state into
 * onCreate, onEnable and onDisable, and build scopes put waking off until links and poses are set.
 * destroy() and loadScene() only queue requests; endOfFrame() carries them out, after the frame's
 * update loops have finished.
 */
#include "engine/scene/World.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <unordered_map>

#include "engine/core/Log.h"

namespace engine {

namespace {
World* g_current = nullptr;
// Set by RemapGuard while cloneTree copies components, so that ids copied from the original can be
// exchanged for the clone's.
const detail::CloneRemap* g_remap = nullptr;
const std::string kEmpty;
}  // namespace

namespace detail {

const CloneRemap* CloneRemap::active() {
    return g_remap;
}
void CloneRemap::setActive(const CloneRemap* remap) {
    g_remap = remap;
}

GameObject* resolveObject(const World* world, SlotId id) {
    return world ? world->resolve(id) : nullptr;
}
Component* resolveComponent(const World* world, SlotId id) {
    return world ? world->resolveComponent(id) : nullptr;
}

}  // namespace detail

bool isRunning() {
    return g_current != nullptr && g_current->isRunning();
}

// ---- scene registry ----

bool SceneRegistry::add(int index, std::string name, std::function<void(World&)> build) {
    if (index < 0 || find(index) != nullptr || find(name) != nullptr) {
        log::warning("scene \"" + name + "\" at build index " + std::to_string(index) +
                     " refused: the index or the name is taken or invalid");
        return false;
    }
    SceneEntry e{index, std::move(name), std::move(build)};
    // Keeps the entries sorted by build index: adding 2 to 0, 1, 5 places it before 5.
    auto it = std::lower_bound(entries_.begin(), entries_.end(), index,
                               [](const SceneEntry& a, int i) { return a.index < i; });
    entries_.insert(it, std::move(e));
    return true;
}

const SceneEntry* SceneRegistry::find(int index) const {
    for (const auto& e : entries_) {
        if (e.index == index) return &e;
    }
    return nullptr;
}

const SceneEntry* SceneRegistry::find(std::string_view name) const {
    for (const auto& e : entries_) {
        if (e.name == name) return &e;
    }
    return nullptr;
}

const SceneEntry* SceneRegistry::resolve(std::string_view text) const {
    // Names win over numbers: a scene named "3" is found here even if another one has build index
    // 3.
    if (const SceneEntry* e = find(text)) return e;
    int index = -1;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), index);
    // The whole text has to be a number: "12" is looked up as index 12, while "12a" gives null.
    if (ec == std::errc() && ptr == text.data() + text.size()) return find(index);
    return nullptr;
}

// ---- world ----

World::World() : async_([this] { return time_.unscaledTime * 1000.0; }), previous_(g_current) {
    // Worlds nest like a stack: the newest is current, and its destructor puts the previous one
    // back. This relies on their being destroyed in reverse order.
    g_current = this;
    layerNames_[0] = "Default";
    layerNames_[1] = "TransparentFX";
    layerNames_[2] = "Ignore Raycast";
    layerNames_[4] = "Water";
    layerNames_[5] = "UI";
}

World::~World() {
    running_ = false;
    // Async work is cancelled and routines are stopped while the components they may refer to
    // still exist.
    async_.cancelAll();
    routines_.stopAll();
    // Objects go before the systems that may hold data for them.
    destroyAllRoots();
    // In the order they were added; one going may still look up another, which
    // must not be handed one already gone.
    for (std::size_t i = 0; i < systems_.size(); ++i) {
        std::unique_ptr<EngineSystem> gone = std::move(systems_[i]);
        foundSystems_.clear();
        gone.reset();
    }
    foundSystems_.clear();
    systems_.clear();
    if (g_current == this) g_current = previous_;
}

World* World::current() {
    return g_current;
}

GameObject* World::resolve(SlotId id) const {
    // Generation 0 names nothing. Otherwise the generations must agree: id {3, 1} gives null once
    // slot 3 has moved on to generation 2.
    if (id.generation == 0 || id.index >= objects_.size()) return nullptr;
    const ObjectSlot& s = objects_[id.index];
    return s.generation == id.generation ? s.object.get() : nullptr;
}

Component* World::resolveComponent(SlotId id) const {
    if (id.generation == 0 || id.index >= components_.size()) return nullptr;
    const ComponentSlot& s = components_[id.index];
    return s.generation == id.generation ? s.component : nullptr;
}

SlotId World::allocObject() {
    std::uint32_t index;
    if (!freeObjects_.empty()) {
        index = freeObjects_.back();
        freeObjects_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(objects_.size());
        objects_.emplace_back();
    }
    // A reused slot keeps the generation it was raised to when freed, which sets the new id apart
    // from the old ones.
    return {index, objects_[index].generation};
}

// Only reserves an id, which resolves to null until the caller stores the component. A caller that
// ends up without one must give the id back through freeComponentSlot.
SlotId World::allocComponent() {
    std::uint32_t index;
    if (!freeComponents_.empty()) {
        index = freeComponents_.back();
        freeComponents_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(components_.size());
        components_.emplace_back();
    }
    return {index, components_[index].generation};
}

void World::freeComponentSlot(SlotId id) {
    ComponentSlot& s = components_[id.index];
    s.component = nullptr;
    // Raised on freeing, so that ids still held go stale at once. On overflow 0 is skipped, since
    // resolveComponent reads it as no component.
    if (++s.generation == 0) s.generation = 1;
    freeComponents_.push_back(id.index);
}

// The new object is in the slot table but in neither rootOrder_ nor a parent's children; the
// caller has to link it.
GameObject& World::newObject(std::string name) {
    const SlotId id = allocObject();
    auto obj = std::unique_ptr<GameObject>(new GameObject(this, id, std::move(name)));
    GameObject& ref = *obj;
    objects_[id.index].object = std::move(obj);
    ref.sceneIndex_ = activeScene_;
    ++liveObjects_;
    return ref;
}

ObjectRef World::createObject(std::string name, ObjectRef parent) {
    GameObject& o = newObject(std::move(name));
    // It starts as a root because setParent removes an object without a parent from rootOrder_.
    rootOrder_.push_back(o.id_);
    // The local pose is kept, so it counts in the parent's space. If setParent refuses, the object
    // stays a root.
    if (parent) o.setParent(parent, false);
    return o.ref();
}

void World::registerComponent(GameObject& owner, Component& c, bool updates, bool lateUpdates) {
    const SlotId id = allocComponent();
    ++structureVersion_;
    components_[id.index].component = &c;
    c.world_ = this;
    c.id_ = id;
    c.object_ = owner.id_;
    c.wantsUpdate_ = updates;
    c.wantsLateUpdate_ = lateUpdates;
    if (updates) {
        // Remembering the position lets destruction clear the entry without a search; endOfFrame
        // rewrites it when it closes the gaps.
        c.updateIndex_ = updateList_.size();
        updateList_.push_back(&c);
    }
    if (lateUpdates) {
        c.lateUpdateIndex_ = lateUpdateList_.size();
        lateUpdateList_.push_back(&c);
    }
    // refreshComponent won't create anything while a build scope is open, so the id is kept for
    // closeBuildScope.
    if (buildDepth_ > 0) deferredComponents_.push_back(id);
}

// Brings a component in line with its enabled flag, its object's active state and a pending
// destruction; if nothing changed, it does nothing. onCreate runs the first time the object is
// active outside a build scope, even if the component itself is disabled, and onEnable then waits
// until it is enabled.
void World::refreshComponent(Component& c) {
    GameObject* o = resolve(c.object_);
    if (o == nullptr) return;
    if (!c.created_) {
        if (!o->activeInHierarchy_ || buildDepth_ > 0) return;
        // Set before the call, so that a refresh made from within onCreate doesn't run it a second
        // time.
        c.created_ = true;
        c.onCreate();
        // onCreate can run code that tears the scene down. If the object is gone, so is c, which
        // must not be touched any more.
        o = resolve(c.object_);
        if (o == nullptr) return;
    }
    const bool desired = c.enabled_ && o->activeInHierarchy_ && !c.destroyPending_;
    if (desired == c.activeAndEnabled_) return;
    // Set before the callback, so that a nested refresh compares against the new state.
    c.activeAndEnabled_ = desired;
    ++structureVersion_;
    if (desired) {
        // Disabling and enabling again before the first start queues the id twice; frame() still
        // calls onStart once, because started_ is set by the second visit.
        if (!c.started_) startQueue_.push_back(c.id_);
        c.onEnable();
    } else {
        c.onDisable();
    }
}

// Hands the list over and clears the marks, so that the next move is listed again. Ids of objects
// destroyed meanwhile stay in the result, so the caller has to resolve each one. The swap also
// lets moved_ reuse the caller's buffer.
void World::takeMovedObjects(std::vector<SlotId>& out) {
    out.clear();
    out.swap(moved_);
    for (SlotId id : out) {
        if (GameObject* o = resolve(id)) o->moved_ = false;
    }
}

void World::refreshSubtree(GameObject& o) {
    const GameObject* p = resolve(o.parent_);
    const bool now = (p == nullptr || p->activeInHierarchy_) && o.activeSelf_;
    // Descendants inherit through this state, so if it stays the same the walk can end. Switching
    // on a child of an inactive parent, for example, leaves it false and stops here.
    if (now == o.activeInHierarchy_) return;
    o.activeInHierarchy_ = now;
    ++structureVersion_;
    const SlotId self = o.id_;
    // By index with the size read anew each time, as a callback may add components to this object.
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        refreshComponent(c);
        // Deactivating an object ends its components' routines, whereas setEnabled(false) on a
        // single component leaves them running.
        if (!now) c.stopAllRoutines();
        if (resolve(self) == nullptr) return;
    }
    // A copy, because callbacks further down may change children_; a child freed meanwhile
    // resolves to null and is skipped.
    const std::vector<SlotId> children = o.children_;
    for (SlotId id : children) {
        if (GameObject* child = resolve(id)) refreshSubtree(*child);
    }
}

RoutineHandle World::startRoutine(Component& host, Routine routine) {
    GameObject* o = resolve(host.object_);
    if (o == nullptr || !o->activeInHierarchy_) {
        log::warning("a timed routine could not start: \"" + (o ? o->name_ : std::string("?")) +
                     "\" is inactive");
        return {};
    }
    // The routine runs to its first suspension inside this call. One that finishes there gives an
    // empty handle, which isn't recorded.
    RoutineHandle h = routines_.start(std::move(routine), host.id_, time_.timeExact, time_.frameCount);
    if (h) {
        auto& list = host.routines_;
        // From 16 handles on, those of ended routines are swept out first, so a component that
        // starts many short routines doesn't pile up handles.
        if (list.size() >= 16) {
            list.erase(
                std::remove_if(list.begin(), list.end(), [](const RoutineHandle& r) { return !r.running(); }),
                list.end());
        }
        list.push_back(h);
    }
    return h;
}

// ---- cloning ----

namespace {

// Maps ids of the original tree to those of the clone. An id that isn't in the map is left
// unchanged, so a reference to something outside the tree can go on pointing there.
class TreeRemap final : public detail::CloneRemap {
public:
    std::unordered_map<std::uint64_t, SlotId> objects;
    std::unordered_map<std::uint64_t, SlotId> components;
    bool remap(SlotKind kind, SlotId& id) const override {
        const auto& map = kind == SlotKind::Object ? objects : components;
        auto it = map.find(id.key());
        if (it == map.end()) return false;
        id = it->second;
        return true;
    }
};

// Puts the previous map back at the end of its scope, also when left by an exception, so that a
// clone made while another is being copied doesn't lose the outer map.
struct RemapGuard {
    const detail::CloneRemap* previous;
    explicit RemapGuard(const detail::CloneRemap* r) : previous(detail::CloneRemap::active()) {
        detail::CloneRemap::setActive(r);
    }
    ~RemapGuard() { detail::CloneRemap::setActive(previous); }
};

}  // namespace

// Lists parents before their children, with the root first. cloneTree relies on this order to pass
// active states down, and destroyNow takes the first entry as the root.
void World::collectTree(const GameObject& root, std::vector<const GameObject*>& out) const {
    out.push_back(&root);
    for (SlotId id : root.children_) {
        if (const GameObject* c = resolve(id)) collectTree(*c, out);
    }
}

ObjectRef World::instantiate(ObjectRef original, ObjectRef parent) {
    GameObject* src = original.get();
    if (src == nullptr) {
        log::warning("instantiate: the original object is missing");
        return {};
    }
    return cloneTree(*src, parent);
}

ObjectRef World::instantiate(ObjectRef original, Vec3 position, Quat rotation, ObjectRef parent) {
    GameObject* src = original.get();
    if (src == nullptr) {
        log::warning("instantiate: the original object is missing");
        return {};
    }
    // Place before the clone's components wake, as they may read their pose.
    ++buildDepth_;
    // With a scope open, cloneTree puts the new component ids in deferredComponents_ and doesn't
    // wake them.
    ObjectRef clone = cloneTree(*src, parent);
    if (GameObject* c = clone.get()) {
        c->setPosition(position);
        c->setRotation(rotation);
    }
    // If the caller has a scope open as well, the depth drops from 2 to 1 here and the clone stays
    // asleep until that one ends.
    if (--buildDepth_ == 0) closeBuildScope();
    return clone;
}

// Works in passes: make the nodes, link them, reserve component ids, copy the components, attach
// the root, then set the active states. Waking comes last, because an onCreate run earlier could
// see a tree with missing links or references.
ObjectRef World::cloneTree(GameObject& original, ObjectRef parentRef) {
    std::vector<const GameObject*> nodes;
    collectTree(original, nodes);
    GameObject* parent = parentRef.get();

    // For a clone that becomes a root: an original at local x = 1 under a plain parent at x = 5
    // gives a clone at x = 6.
    const Vec3 worldPos = original.position();
    const Quat worldRot = original.rotation();
    const Vec3 worldScale = original.lossyScale();

    TreeRemap remap;
    // These pointers stay good while newObject grows objects_, because the slots hold the objects
    // by unique_ptr.
    std::vector<GameObject*> made;
    made.reserve(nodes.size());
    for (const GameObject* n : nodes) {
        GameObject& o = newObject(n->name_);
        o.tag_ = n->tag_;
        o.layer_ = n->layer_;
        o.activeSelf_ = n->activeSelf_;
        o.activeInHierarchy_ = false;
        o.localPosition_ = n->localPosition_;
        o.localRotation_ = n->localRotation_;
        o.localScale_ = n->localScale_;
        remap.objects[n->id_.key()] = o.id_;
        made.push_back(&o);
    }
    // Hierarchy inside the clone, in the original's child order.
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        // The loop starts at 1 because the root has no parent inside the clone. at() finds the
        // others, since collectTree reached each node through its parent.
        const SlotId p = remap.objects.at(nodes[i]->parent_.key());
        made[i]->parent_ = p;
        resolve(p)->children_.push_back(made[i]->id_);
    }
    // Component ids first, so that references between them can be redirected.
    std::vector<std::vector<SlotId>> ids(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        for (const auto& c : nodes[i]->components_) {
            const SlotId id = allocComponent();
            ids[i].push_back(id);
            remap.components[c->id_.key()] = id;
        }
    }
    std::vector<SlotId> newComponents;
    {
        // Ends with this block, before the clone's components wake, so their callbacks run without
        // this map.
        RemapGuard guard(&remap);
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            const GameObject& src = *nodes[i];
            GameObject& dst = *made[i];
            for (std::size_t j = 0; j < src.components_.size(); ++j) {
                const Component& from = *src.components_[j];
                const SlotId id = ids[i][j];
                auto cloner = src.cloners_[j].cloner;
                std::unique_ptr<Component> copy = cloner ? cloner(from) : nullptr;
                if (!copy) {
                    log::warning("instantiate: a component of \"" + src.name_ +
                                 "\" cannot be copied; left out");
                    // The id is already in the map, so copied references redirected to it resolve
                    // to null and don't lead back to the original's component.
                    freeComponentSlot(id);
                    continue;
                }
                Component& c = *copy;
                // The bookkeeping is set afresh, since values taken over by the copy would
                // describe the original's slot, list positions and state.
                c.world_ = this;
                c.id_ = id;
                c.object_ = dst.id_;
                c.enabled_ = from.enabled_;
                c.activeAndEnabled_ = false;
                c.created_ = false;
                c.started_ = false;
                c.destroyPending_ = false;
                // A handle left in here would let the clone stop the original's routines.
                c.routines_.clear();
                c.wantsUpdate_ = from.wantsUpdate_;
                c.wantsLateUpdate_ = from.wantsLateUpdate_;
                c.updateIndex_ = SIZE_MAX;
                c.lateUpdateIndex_ = SIZE_MAX;
                components_[id.index].component = &c;
                if (c.wantsUpdate_) {
                    c.updateIndex_ = updateList_.size();
                    updateList_.push_back(&c);
                }
                if (c.wantsLateUpdate_) {
                    c.lateUpdateIndex_ = lateUpdateList_.size();
                    lateUpdateList_.push_back(&c);
                }
                dst.components_.push_back(std::move(copy));
                // Added together with the component, so that indices in the two lists still match
                // after one was left out.
                dst.cloners_.push_back({cloner});
                newComponents.push_back(id);
            }
        }
    }

    GameObject& root = *made.front();
    if (parent != nullptr) {
        root.parent_ = parent->id_;
        parent->children_.push_back(root.id_);
    } else {
        rootOrder_.push_back(root.id_);
    }
    // A root clone stands where the original stands; under a parent it keeps
    // the original's local values.
    if (parent == nullptr) {
        root.localPosition_ = worldPos;
        root.localRotation_ = worldRot;
        root.localScale_ = worldScale;
    }
    // Active state top-down, then the components wake in tree order.
    for (GameObject* o : made) {
        const GameObject* p = resolve(o->parent_);
        o->activeInHierarchy_ = o->activeSelf_ && (p == nullptr || p->activeInHierarchy_);
    }
    if (buildDepth_ > 0) {
        deferredComponents_.insert(deferredComponents_.end(), newComponents.begin(), newComponents.end());
    } else {
        for (SlotId id : newComponents) {
            // Looked up by id, since waking an earlier component may have freed this one.
            if (Component* c = resolveComponent(id)) refreshComponent(*c);
        }
    }
    return root.ref();
}

// ---- build scope ----

World::BuildScope::BuildScope(World& world) : world_(world) {
    ++world_.buildDepth_;
}

// Scopes nest by count: the end of an inner one only lowers it, and components wake when the
// outermost closes.
World::BuildScope::~BuildScope() {
    if (--world_.buildDepth_ == 0) world_.closeBuildScope();
}

void World::closeBuildScope() {
    while (!deferredComponents_.empty()) {
        std::vector<SlotId> pending;
        // Swapped out, because a component woken here may open a scope of its own, which fills and
        // drains deferredComponents_ during this loop.
        pending.swap(deferredComponents_);
        for (SlotId id : pending) {
            // A component on an inactive object is passed over here; refreshSubtree creates it
            // once the object becomes active.
            if (Component* c = resolveComponent(id)) refreshComponent(*c);
        }
    }
}

// ---- destruction ----

void World::destroy(ObjectRef ref) {
    GameObject* o = ref.get();
    if (o == nullptr) {
        log::warning("destroy: the object is missing or already destroyed");
        return;
    }
    if (o->destroyPending_) {
        log::warning("destroy: \"" + o->name_ + "\" is already being destroyed");
        return;
    }
    // The object still resolves until endOfFrame destroys it, but find() skips it from now on and
    // attach() refuses new components.
    o->destroyPending_ = true;
    ++structureVersion_;
    pendingDestroyObjects_.push_back(o->id_);
}

void World::destroy(const Ref<Component>& ref) {
    Component* c = ref.get();
    if (c == nullptr) {
        log::warning("destroy: the component is missing or already destroyed");
        return;
    }
    if (c->destroyPending_) {
        log::warning("destroy: the component is already being destroyed");
        return;
    }
    // Keeps refreshComponent from enabling it again. An enabled component goes on getting updates
    // until the end of the frame, unless a refresh disables it first.
    c->destroyPending_ = true;
    ++structureVersion_;
    pendingDestroyComponents_.push_back(c->id_);
}

// destroyNow calls this for the whole tree before the first onDestroy, so that components are
// disabled before their neighbours begin to go.
void World::deactivateForDestruction(GameObject& o) {
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        // Set before onDisable, so that an attempt to enable the component from there has no
        // effect.
        c.destroyPending_ = true;
        if (c.activeAndEnabled_) {
            c.activeAndEnabled_ = false;
            c.onDisable();
        }
        c.stopAllRoutines();
    }
}

// Callbacks run first, while the id still resolves; then the list entries and the slot are given
// up, and last the owner's pointer, which frees c. The caller must not use c afterwards.
void World::destroyComponentNow(Component& c) {
    ++structureVersion_;
    GameObject* o = resolve(c.object_);
    if (c.activeAndEnabled_) {
        c.activeAndEnabled_ = false;
        c.onDisable();
    }
    c.stopAllRoutines();
    // Paired with onCreate: a component whose object was never active gets neither call.
    if (c.created_) c.onDestroy();
    c.stopAllRoutines();  // any started by onDestroy would outlive the component
    o = resolve(c.object_);
    if (c.updateIndex_ != SIZE_MAX) {
        // Cleared and not erased, because erasing would shift the entries behind it and make their
        // stored indices wrong.
        updateList_[c.updateIndex_] = nullptr;
        listsDirty_ = true;
    }
    if (c.lateUpdateIndex_ != SIZE_MAX) {
        lateUpdateList_[c.lateUpdateIndex_] = nullptr;
        listsDirty_ = true;
    }
    const SlotId id = c.id_;
    freeComponentSlot(id);
    if (o != nullptr) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            if (o->components_[i].get() == &c) {
                // This frees c. The cloner at the same index goes too, or the later pairs would no
                // longer match.
                o->components_.erase(o->components_.begin() + static_cast<std::ptrdiff_t>(i));
                o->cloners_.erase(o->cloners_.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
    }
}

// Tears a tree down in phases: disable, onDestroy, stop routines, tell the systems, detach, free.
// Ids and not pointers are carried from phase to phase, because callbacks may change the tree.
// With detachRoot false the id of a root stays in rootOrder_, and destroyAllRoots sweeps them out
// in one pass instead of one scan per root.
void World::destroyNow(GameObject& root, bool detachRoot) {
    ++structureVersion_;
    std::vector<const GameObject*> tree;
    collectTree(root, tree);
    std::vector<SlotId> ids;
    ids.reserve(tree.size());
    for (const GameObject* o : tree) ids.push_back(o->id_);

    for (SlotId id : ids) {
        if (GameObject* o = resolve(id)) {
            // From here on attach() refuses to add components to this object.
            o->destroyPending_ = true;
            deactivateForDestruction(*o);
        }
    }
    for (SlotId id : ids) {
        GameObject* o = resolve(id);
        if (o == nullptr) continue;
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.created_) {
                c.created_ = false;
                c.onDestroy();
            }
            o = resolve(id);
            if (o == nullptr) break;
        }
    }
    // Routines started by onDisable or onDestroy of the tree end with it too.
    for (SlotId id : ids) {
        if (GameObject* o = resolve(id)) {
            for (auto& c : o->components_) c->stopAllRoutines();
        }
    }
    for (SlotId id : ids) {
        if (GameObject* o = resolve(id)) {
            // By index: a system may add another meanwhile (a camera enabled there).
            for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->onObjectDestroyed(*this, *o);
        }
    }

    // Detach the root, then free the whole tree.
    if (GameObject* r = resolve(ids.front())) {
        if (GameObject* p = resolve(r->parent_)) {
            auto& siblings = p->children_;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), r->id_), siblings.end());
        } else if (detachRoot) {
            rootOrder_.erase(std::remove(rootOrder_.begin(), rootOrder_.end(), r->id_), rootOrder_.end());
        }
    }
    // Sorted, so that finding a child that left the tree is not a scan per child.
    std::vector<SlotId> sortedIds = ids;
    // The generation counts too, so that a new object in a reused slot isn't taken for the tree
    // member that had it before.
    const auto byIndex = [](SlotId a, SlotId b) {
        return a.index != b.index ? a.index < b.index : a.generation < b.generation;
    };
    std::sort(sortedIds.begin(), sortedIds.end(), byIndex);
    for (SlotId id : ids) {
        GameObject* o = resolve(id);
        if (o == nullptr) continue;
        for (auto& c : o->components_) {
            if (c->updateIndex_ != SIZE_MAX) {
                updateList_[c->updateIndex_] = nullptr;
                listsDirty_ = true;
            }
            if (c->lateUpdateIndex_ != SIZE_MAX) {
                lateUpdateList_[c->lateUpdateIndex_] = nullptr;
                listsDirty_ = true;
            }
            freeComponentSlot(c->id_);
        }
        ObjectSlot& slot = objects_[id.index];
        // The object dies at the end of this round, after its slot is cleared and its children are
        // seen to; a destructor that looks up this id gets null.
        std::unique_ptr<GameObject> dead = std::move(slot.object);
        if (++slot.generation == 0) slot.generation = 1;
        freeObjects_.push_back(id.index);
        --liveObjects_;
        // A child that was moved out of the tree meanwhile becomes a root.
        for (SlotId childId : dead->children_) {
            // A child that still resolves is either in the collected tree, and freed in a later
            // round, or was attached after the ids were collected. Only the latter must live on as
            // a root.
            if (GameObject* child = resolve(childId)) {
                if (!std::binary_search(sortedIds.begin(), sortedIds.end(), childId, byIndex)) {
                    child->parent_ = {};
                    rootOrder_.push_back(childId);
                }
            }
        }
    }
}

void World::endOfFrame() {
    // Repeats until no request is left: if an onDestroy asks for another destruction, that goes
    // into the emptied lists and is served in the same call.
    while (!pendingDestroyComponents_.empty() || !pendingDestroyObjects_.empty()) {
        std::vector<SlotId> comps;
        comps.swap(pendingDestroyComponents_);
        for (SlotId id : comps) {
            if (Component* c = resolveComponent(id)) destroyComponentNow(*c);
        }
        std::vector<SlotId> objs;
        objs.swap(pendingDestroyObjects_);
        for (SlotId id : objs) {
            if (GameObject* o = resolve(id)) destroyNow(*o);
        }
    }
    // Nobody took the moved objects for a while (physics without steps or
    // queries): drop the ones that are gone, so that the list stays bounded.
    if (moved_.size() > 2 * liveObjects_ + 64) {
        // With 100 live objects this sweep starts above 264 entries. Ids of live objects must
        // stay, because their moved_ mark is still set and they wouldn't be listed again.
        moved_.erase(std::remove_if(moved_.begin(), moved_.end(),
                                    [this](SlotId id) { return resolve(id) == nullptr; }),
                     moved_.end());
    }
    if (listsDirty_) {
        // Closes the gaps in order and corrects the stored positions: [a, null, b] becomes [a, b],
        // and b's index goes from 2 to 1.
        auto compact = [](std::vector<Component*>& list, std::size_t Component::*index) {
            std::size_t w = 0;
            for (std::size_t r = 0; r < list.size(); ++r) {
                if (list[r] != nullptr) {
                    list[w] = list[r];
                    list[w]->*index = w;
                    ++w;
                }
            }
            list.resize(w);
        };
        compact(updateList_, &Component::updateIndex_);
        compact(lateUpdateList_, &Component::lateUpdateIndex_);
        listsDirty_ = false;
    }
    if (pendingScene_ >= 0) {
        const int index = pendingScene_;
        // Cleared first, so that a loadScene call made while unloading or building is kept for a
        // later endOfFrame.
        pendingScene_ = -1;
        if (const SceneEntry* e = scenes_.find(index)) {
            unloadScene();
            buildScene(*e);
        }
    }
    async_.collectAbandoned();
}

void World::destroyAllRoots() {
    // A copy, because callbacks may add or remove roots while the trees are destroyed.
    const std::vector<SlotId> roots = rootOrder_;
    for (SlotId id : roots) {
        if (GameObject* o = resolve(id)) destroyNow(*o, false);
    }
    // Objects made by onDestroy meanwhile stay.
    rootOrder_.erase(std::remove_if(rootOrder_.begin(), rootOrder_.end(),
                                    [this](SlotId id) { return resolve(id) == nullptr; }),
                     rootOrder_.end());
}

void World::unloadScene() {
    destroyAllRoots();
    pendingDestroyObjects_.clear();
    pendingDestroyComponents_.clear();
    startQueue_.clear();
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->onSceneUnloaded(*this);
    // Work owned by the old scene's components is abandoned here.
    async_.collectAbandoned();
}

void World::buildScene(const SceneEntry& entry) {
    // Set before building, since newObject stamps this index on each object it makes.
    activeScene_ = entry.index;
    // Holds waking back until build has returned, so an onCreate can find objects that were made
    // after its own.
    BuildScope scope(*this);
    entry.build(*this);
}

// The index is checked at once, but the switch waits for endOfFrame; a second request made before
// then replaces the first.
bool World::loadScene(int buildIndex) {
    if (scenes_.find(buildIndex) == nullptr) {
        log::warning("loadScene: no scene has build index " + std::to_string(buildIndex));
        return false;
    }
    pendingScene_ = buildIndex;
    return true;
}

bool World::loadScene(std::string_view name) {
    const SceneEntry* e = scenes_.find(name);
    if (e == nullptr) {
        log::warning("loadScene: no scene is named \"" + std::string(name) + "\"");
        return false;
    }
    pendingScene_ = e->index;
    return true;
}

bool World::loadSceneNow(int buildIndex) {
    // During a frame the caller may itself belong to the current scene, so the switch is left to
    // endOfFrame.
    if (inFrame_) return loadScene(buildIndex);
    const SceneEntry* e = scenes_.find(buildIndex);
    if (e == nullptr) {
        log::warning("loadScene: no scene has build index " + std::to_string(buildIndex));
        return false;
    }
    unloadScene();
    // Destruction asked for while the old scene was torn down is finished first.
    endOfFrame();
    buildScene(*e);
    return true;
}

// ---- layers and time ----

const std::string& World::layerName(int layer) const {
    if (layer < 0 || layer > 31) return kEmpty;
    return layerNames_[static_cast<std::size_t>(layer)];
}

int World::layerFromName(std::string_view name) const {
    for (std::size_t i = 0; i < layerNames_.size(); ++i) {
        // Without the check for an empty name, it would match the first layer that has none and
        // return its number.
        if (!name.empty() && layerNames_[i] == name) return static_cast<int>(i);
    }
    return -1;
}

void World::setLayerName(int layer, std::string name) {
    if (layer < 0 || layer > 31) {
        log::warning("setLayerName: layer " + std::to_string(layer) + " is outside 0..31");
        return;
    }
    layerNames_[static_cast<std::size_t>(layer)] = std::move(name);
}

void World::setTimeScale(float scale) {
    // Written as a negation so that NaN, which fails every comparison, is refused along with
    // negative values. 0 is accepted and halts scaled time.
    if (!(scale >= 0.0f)) {
        log::warning("time scale " + std::to_string(scale) + " refused; it stays " +
                     std::to_string(time_.timeScale));
        return;
    }
    time_.timeScale = scale;
}

// ---- the frame ----

void World::frame(float unscaledDeltaTime) {
    assert(!inFrame_ && "frame() is not reentrant");
    // While this is set, loadSceneNow only queues its request.
    inFrame_ = true;

    // A negative or NaN step counts as 0, so time never runs backwards.
    const float raw = unscaledDeltaTime > 0.0f ? unscaledDeltaTime : 0.0f;
    const float udt = std::min(raw, time_.maximumDeltaTime);
    time_.unscaledDeltaTime = udt;
    time_.deltaTime = udt * time_.timeScale;
    // Summed in double, with the float derived from it, so that small steps aren't lost to
    // rounding in a long run.
    time_.timeExact += static_cast<double>(time_.deltaTime);
    time_.time = static_cast<float>(time_.timeExact);
    // Takes the uncapped step: with a maximum of 0.1 and scale 1, a pause of 0.5 s moves time by
    // 0.1 and unscaledTime by 0.5. The clock given to async_ is this value in milliseconds, so the
    // time scale doesn't affect it.
    time_.unscaledTime += static_cast<double>(raw);
    ++time_.frameCount;

    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->onInput(*this);

    fixedAccumulator_ += time_.deltaTime;
    int steps = 0;
    const float fixed = time_.fixedDeltaTime;
    // With a fixed step of 0.02, a frame of 0.05 runs two steps and carries 0.01 over. The factor
    // lets a step run that rounding has left just short, and a fixed step of 0 turns stepping off
    // instead of looping without end.
    while (fixed > 0.0f && fixedAccumulator_ >= fixed * 0.9999f) {
        fixedAccumulator_ -= fixed;
        time_.inFixedStep = true;
        for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->onFixedStep(*this, fixed);
        time_.inFixedStep = false;
        if (++steps >= 32) {
            fixedAccumulator_ = 0.0f;  // too far behind: drop the rest
            break;
        }
    }
    // A step let through by the tolerance can leave the remainder slightly below zero.
    if (fixedAccumulator_ < 0.0f) fixedAccumulator_ = 0.0f;

    // onStart for everything that became enabled before this point.
    std::vector<SlotId> starting;
    // Swapped out, so a component first enabled by another's onStart is queued for the next frame.
    starting.swap(startQueue_);
    for (SlotId id : starting) {
        Component* c = resolveComponent(id);
        if (c == nullptr || c->started_) continue;
        if (!c->activeAndEnabled_) continue;  // queued again when enabled
        c->started_ = true;
        c->onStart();
    }

    // Components added during the loop are appended and skipped this frame,
    // since they have not started.
    for (std::size_t i = 0; i < updateList_.size(); ++i) {
        Component* c = updateList_[i];
        if (c != nullptr && c->started_ && c->activeAndEnabled_) c->onUpdate();
    }

    // Routines resume after onUpdate and before onLateUpdate. They are given scaled time, so a
    // time scale of 0 holds waits in seconds but not waits for the next frame.
    routines_.resume(time_.timeExact, time_.frameCount);
    async_.pump();
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->onFrameUpdate(*this);

    for (std::size_t i = 0; i < lateUpdateList_.size(); ++i) {
        Component* c = lateUpdateList_[i];
        if (c != nullptr && c->started_ && c->activeAndEnabled_) c->onLateUpdate();
    }
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->onLateUpdate(*this);
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->onRender(*this);

    // Runs with inFrame_ still set, so loadSceneNow called from an onDestroy in here is queued
    // too.
    endOfFrame();
    inFrame_ = false;
}

void World::runFrames(int count, float frameTime) {
    // running_ is checked between frames, so a frame in which it is cleared still runs to its end.
    for (int i = 0; i < count && running_; ++i) frame(frameTime);
}

// Tests pred before each frame and once more after the last, so a maxFrames of 0 runs no frame and
// just returns its result.
bool World::runUntil(const std::function<bool()>& pred, int maxFrames, float frameTime) {
    for (int i = 0; i < maxFrames; ++i) {
        if (pred()) return true;
        frame(frameTime);
        // Waiting here keeps the frames from being used up in a quick spin while I/O is still
        // under way.
        if (async_.ioBusy()) async_.waitForIo(1);
    }
    return pred();
}

// ---- queries ----

ObjectRef World::find(std::string_view name) const {
    // Slots are scanned by index, so among objects of the same name the lowest slot wins. As freed
    // slots are reused, that need not be the oldest object.
    for (const ObjectSlot& s : objects_) {
        if (s.object && s.object->activeInHierarchy_ && !s.object->destroyPending_ &&
            s.object->name_ == name) {
            return s.object->ref();
        }
    }
    return {};
}

ObjectRef World::findWithTag(std::string_view tag) const {
    for (const ObjectSlot& s : objects_) {
        if (s.object && s.object->activeInHierarchy_ && s.object->tag_ == tag) return s.object->ref();
    }
    return {};
}

std::vector<ObjectRef> World::findAllWithTag(std::string_view tag) const {
    std::vector<ObjectRef> out;
    for (const ObjectSlot& s : objects_) {
        if (s.object && s.object->activeInHierarchy_ && s.object->tag_ == tag) out.push_back(s.object->ref());
    }
    return out;
}

std::vector<ObjectRef> World::rootObjects() const {
    std::vector<ObjectRef> out;
    for (SlotId id : rootOrder_) {
        // While destroyAllRoots is running, rootOrder_ can still hold ids of roots already
        // destroyed, so each is checked. The cast is needed because a reference is made from a
        // non-const world.
        if (resolve(id)) out.emplace_back(const_cast<World*>(this), id);
    }
    return out;
}

}  // namespace engine
