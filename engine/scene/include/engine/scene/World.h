#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/async/AsyncScheduler.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RoutineScheduler.h"
#include "engine/scene/Time.h"

namespace engine {

class World;

// A subsystem driven by the frame loop (physics, tweens, rendering, input...).
// Each hook runs at its documented place in World::frame().
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void onInput(World&) {}
    virtual void onFixedStep(World&, float /*dt*/) {}
    virtual void onFrameUpdate(World&) {}  // after routines and async work: tweens
    virtual void onLateUpdate(World&) {}   // after the components' late phase: cameras
    virtual void onRender(World&) {}
    // An object is about to be freed; systems drop what they keep for it.
    virtual void onObjectDestroyed(World&, GameObject&) {}
    virtual void onSceneUnloaded(World&) {}
};

namespace detail {
inline std::size_t nextSystemSlot() {
    static std::size_t next = 0;
    return next++;
}
// A small number per system type, for the world's kept look-ups.
template <class T>
std::size_t systemSlot() {
    static const std::size_t slot = nextSystemSlot();
    return slot;
}
}  // namespace detail

struct SceneEntry {
    int index = -1;
    std::string name;
    std::function<void(World&)> build;
};

// Scenes by build index and name. Each scene is built by a function in code.
class SceneRegistry {
public:
    // Refused with a warning when the index or name is taken.
    bool add(int index, std::string name, std::function<void(World&)> build);
    const SceneEntry* find(int index) const;
    const SceneEntry* find(std::string_view name) const;
    // By name, or by index when the text is a number.
    const SceneEntry* resolve(std::string_view nameOrIndex) const;
    const std::vector<SceneEntry>& entries() const { return entries_; }

private:
    std::vector<SceneEntry> entries_;  // sorted by index
};

// The engine's world: every scene object and component, time, routines,
// async work, engine systems and the loaded scene. One world is current at a
// time (World::current()); handles resolve through the world that made them.
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* current();

    // Objects. New objects are active roots unless a parent is given.
    ObjectRef createObject(std::string name = "GameObject", ObjectRef parent = {});
    // Clones the whole tree of original with its components and field values.
    // Without a parent the clone is a root at the original's world pose; with
    // one, it keeps the original's local values under the new parent.
    ObjectRef instantiate(ObjectRef original, ObjectRef parent = {});
    ObjectRef instantiate(ObjectRef original, Vec3 position, Quat rotation, ObjectRef parent = {});
    // Destruction takes effect at the end of the frame.
    void destroy(ObjectRef object);
    void destroy(const Ref<Component>& component);
    template <class T>
    void destroy(const Ref<T>& component) {
        destroy(Ref<Component>(component));
    }

    ObjectRef find(std::string_view name) const;
    ObjectRef findWithTag(std::string_view tag) const;
    std::vector<ObjectRef> findAllWithTag(std::string_view tag) const;
    std::vector<ObjectRef> rootObjects() const;
    template <class T>
    Ref<T> findComponent(bool includeInactive = false) const;
    template <class T>
    std::vector<Ref<T>> findComponents(bool includeInactive = false) const;
    std::size_t objectCount() const { return liveObjects_; }

    GameObject* resolve(SlotId id) const;
    Component* resolveComponent(SlotId id) const;

    // While a build scope is open, onCreate/onEnable of new components wait
    // until the outermost scope closes, so that their fields can be set first.
    class BuildScope {
    public:
        explicit BuildScope(World& world);
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        World& world_;
    };

    // Layers 0..31 by name.
    const std::string& layerName(int layer) const;
    int layerFromName(std::string_view name) const;  // -1 when unknown
    void setLayerName(int layer, std::string name);

    // Time.
    const FrameTime& time() const { return time_; }
    void setTimeScale(float scale);
    void setTargetFrameRate(int fps) { time_.targetFrameRate = fps; }
    void setMaximumDeltaTime(float seconds) { time_.maximumDeltaTime = seconds; }

    RoutineScheduler& routines() { return routines_; }
    AsyncScheduler& async() { return async_; }

    // Engine systems, run in the order they were added.
    template <class T>
    T* addSystem(std::unique_ptr<T> system) {
        T* raw = system.get();
        systems_.push_back(std::move(system));
        return raw;
    }
    // Systems are looked up every frame: a system once found is kept (systems
    // live as long as the world).
    template <class T>
    T* system() const {
        const std::size_t slot = detail::systemSlot<T>();
        if (slot < foundSystems_.size() && foundSystems_[slot] != nullptr)
            return static_cast<T*>(foundSystems_[slot]);
        for (const auto& s : systems_) {
            if (auto* p = dynamic_cast<T*>(s.get())) {
                if (slot >= foundSystems_.size()) foundSystems_.resize(slot + 1, nullptr);
                foundSystems_[slot] = p;
                return p;
            }
        }
        return nullptr;
    }

    // Scenes.
    SceneRegistry& scenes() { return scenes_; }
    const SceneRegistry& scenes() const { return scenes_; }
    // Replaces the current scene at the end of the frame. False (with a
    // warning) when no scene has that index.
    bool loadScene(int buildIndex);
    bool loadScene(std::string_view name);
    // Replaces the current scene now; for start-up and tests, not inside a frame.
    bool loadSceneNow(int buildIndex);
    int activeSceneIndex() const { return activeScene_; }

    // One frame of the loop, with the given unscaled frame time:
    //  1. time       2. input (systems)       3. fixed steps (systems, scaled accumulator)
    //  4. onStart    5. onUpdate              6. routine resumptions
    //  7. async continuations, then systems' frame update (tweens)
    //  8. onLateUpdate, then systems' late phase (cameras)
    //  9. render     10. end of frame: destruction, then a requested scene load
    void frame(float unscaledDeltaTime);
    // N frames of a fixed frame time (the headless runner).
    void runFrames(int count, float frameTime = 1.0f / 60.0f);
    // Frames until pred() holds or maxFrames pass; waits briefly for I/O
    // between frames instead of spinning. Returns pred().
    bool runUntil(const std::function<bool()>& pred, int maxFrames, float frameTime = 1.0f / 60.0f);
    bool inFrame() const { return inFrame_; }

    bool isRunning() const { return running_; }
    void quit() { running_ = false; }

    // For the engine's layers: called by GameObject and Component.
    void refreshSubtree(GameObject& root);
    void refreshComponent(Component& c);
    RoutineHandle startRoutine(Component& host, Routine routine);

    // Change tracking for the engine's systems, so that they redo only what
    // changed. Once tracking is on, every object whose pose, parent or layer
    // changes is listed (once) until the list is taken; a change of an
    // object's parent's pose is not listed for the object itself.
    void trackMoves() { tracksMoves_ = true; }
    // The objects listed since the last call; their listing is cleared.
    void takeMovedObjects(std::vector<SlotId>& out);
    // Counts changes of the hierarchy: parents, activation, components
    // added, enabled, disabled or destroyed.
    std::uint64_t structureVersion() const { return structureVersion_; }
    void noteStructureChanged() { ++structureVersion_; }

private:
    friend class GameObject;
    friend class Component;

    struct ObjectSlot {
        std::unique_ptr<GameObject> object;
        std::uint32_t generation = 1;
    };
    struct ComponentSlot {
        Component* component = nullptr;
        std::uint32_t generation = 1;
    };

    SlotId allocObject();
    SlotId allocComponent();
    void freeComponentSlot(SlotId id);
    GameObject& newObject(std::string name);
    void registerComponent(GameObject& owner, Component& c, bool updates, bool lateUpdates);
    void collectTree(const GameObject& root, std::vector<const GameObject*>& out) const;
    ObjectRef cloneTree(GameObject& original, ObjectRef parent);
    void endOfFrame();
    // detachRoot false: the caller drops dead roots from the root order in one
    // pass afterwards (whole-scene unloads, which would otherwise be quadratic).
    void destroyNow(GameObject& object, bool detachRoot = true);
    void destroyAllRoots();
    void destroyComponentNow(Component& c);
    void unloadScene();
    void buildScene(const SceneEntry& entry);
    void deactivateForDestruction(GameObject& object);
    void closeBuildScope();

    std::vector<ObjectSlot> objects_;
    std::vector<std::uint32_t> freeObjects_;
    std::vector<ComponentSlot> components_;
    std::vector<std::uint32_t> freeComponents_;
    std::vector<SlotId> rootOrder_;  // roots in creation order
    std::size_t liveObjects_ = 0;

    std::vector<Component*> updateList_;
    std::vector<Component*> lateUpdateList_;
    std::vector<SlotId> startQueue_;
    std::vector<SlotId> pendingDestroyObjects_;
    std::vector<SlotId> pendingDestroyComponents_;
    bool listsDirty_ = false;

    int buildDepth_ = 0;
    std::vector<SlotId> deferredComponents_;

    bool tracksMoves_ = false;
    std::vector<SlotId> moved_;
    std::uint64_t structureVersion_ = 0;
    mutable std::vector<void*> foundSystems_;  // by detail::systemSlot

    std::array<std::string, 32> layerNames_;
    FrameTime time_;
    float fixedAccumulator_ = 0.0f;
    RoutineScheduler routines_;
    AsyncScheduler async_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    SceneRegistry scenes_;
    int activeScene_ = -1;
    int pendingScene_ = -1;
    bool inFrame_ = false;
    bool running_ = true;
    World* previous_ = nullptr;
};

// Whether the game is still running (false once it is quitting).
bool isRunning();

// ---- templates that need the world ----

template <class T>
void GameObject::collectInChildren(std::vector<Ref<T>>& out, bool includeInactive, bool firstOnly) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_) {
        if (!c->destroyPending_ && dynamic_cast<T*>(c.get()) != nullptr) {
            out.emplace_back(world_, c->id());
            if (firstOnly) return;
        }
    }
    for (SlotId childId : children_) {
        if (const GameObject* child = world_->resolve(childId)) {
            child->collectInChildren(out, includeInactive, firstOnly);
            if (firstOnly && !out.empty()) return;
        }
    }
}

template <class T>
Ref<T> GameObject::getComponentInParent(bool includeInactive) const {
    for (const GameObject* o = this; o != nullptr; o = world_->resolve(o->parent_)) {
        if (!includeInactive && !o->activeInHierarchy_) continue;
        if (auto r = o->getComponent<T>()) return r;
    }
    return {};
}

template <class T>
Ref<T> World::findComponent(bool includeInactive) const {
    for (SlotId id : rootOrder_) {
        if (const GameObject* o = resolve(id)) {
            if (auto r = o->getComponentInChildren<T>(includeInactive)) return r;
        }
    }
    return {};
}

template <class T>
std::vector<Ref<T>> World::findComponents(bool includeInactive) const {
    std::vector<Ref<T>> out;
    for (SlotId id : rootOrder_) {
        if (const GameObject* o = resolve(id)) {
            auto part = o->getComponentsInChildren<T>(includeInactive);
            out.insert(out.end(), part.begin(), part.end());
        }
    }
    return out;
}

}  // namespace engine
