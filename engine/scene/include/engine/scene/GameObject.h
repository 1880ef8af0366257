#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace engine {

// A node of the scene: name, tag, layer, active flag, place in the hierarchy,
// transform and components. Game code reaches objects through ObjectRef and
// uses GameObject& only within a call.
class GameObject {
public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    World& world() const { return *world_; }
    ObjectRef ref() const { return ObjectRef(world_, id_); }
    SlotId id() const { return id_; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    // Layers are 0..31; others are refused with a warning.
    void setLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);
    bool destroyPending() const { return destroyPending_; }
    // The scene build index this object belongs to (-1: survives scene loads).
    int sceneIndex() const { return sceneIndex_; }

    // Hierarchy.
    ObjectRef parent() const;
    int childCount() const { return static_cast<int>(children_.size()); }
    ObjectRef child(int index) const;
    int siblingIndex() const;
    // Refused with a warning when parent is this object or one of its descendants.
    bool setParent(ObjectRef parent, bool keepWorldPose = true);
    bool isChildOf(const GameObject& ancestor) const;

    // Transform. Rotation in Euler angles is in degrees, z then x then y.
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) { assignPose(localPosition_, p); }
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(Quat q) { assignPose(localRotation_, q.normalized()); }
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vec3 e) { assignPose(localRotation_, Quat::euler(e)); }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) { assignPose(localScale_, s); }

    Vec3 position() const;
    void setPosition(Vec3 p);
    Quat rotation() const;
    void setRotation(Quat q);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vec3 e) { setRotation(Quat::euler(e)); }
    Vec3 lossyScale() const;

    Mat4 localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const { return localToWorldMatrix().inverseAffine(); }
    Vec3 transformPoint(Vec3 local) const { return localToWorldMatrix().transformPoint(local); }
    Vec3 inverseTransformPoint(Vec3 world) const { return worldToLocalMatrix().transformPoint(world); }
    Vec3 transformDirection(Vec3 v) const { return rotation().rotate(v); }
    Vec3 right() const { return transformDirection({1, 0, 0}); }
    Vec3 up() const { return transformDirection({0, 1, 0}); }
    void translate(Vec3 delta) { assignPose(localPosition_, localPosition_ + delta); }

    // Components. addComponent constructs T with args and, unless a build
    // scope is open, runs onCreate/onEnable at once when the object is active.
    template <class T, class... Args>
    Ref<T> addComponent(Args&&... args);
    template <class T>
    Ref<T> getComponent() const;
    template <class T>
    std::vector<Ref<T>> getComponents() const;
    // Depth first from this object; inactive objects are skipped unless asked.
    template <class T>
    Ref<T> getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<Ref<T>> getComponentsInChildren(bool includeInactive = false) const;
    // This object first, then its parents.
    template <class T>
    Ref<T> getComponentInParent(bool includeInactive = false) const;
    int componentCount() const { return static_cast<int>(components_.size()); }
    Component* componentAt(int i) const { return components_[static_cast<std::size_t>(i)].get(); }

private:
    friend class World;
    friend class Component;
    GameObject(World* world, SlotId id, std::string name);

    template <class T>
    void collectInChildren(std::vector<Ref<T>>& out, bool includeInactive, bool firstOnly) const;

    // Every change of pose, parent or layer goes through here, so that the
    // world can tell its systems what moved.
    template <class V>
    void assignPose(V& field, const V& value) {
        if (field == value) return;
        field = value;
        if (!moved_) noteMoved();
    }
    void noteMoved();

    Component* attach(std::unique_ptr<Component> c, bool updates, bool lateUpdates,
                      std::unique_ptr<Component> (*cloner)(const Component&));

    World* world_;
    SlotId id_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    int sceneIndex_ = -1;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    bool moved_ = false;  // listed in the world's moved objects
    SlotId parent_;
    std::vector<SlotId> children_;
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_{1, 1, 1};
    struct Entry {
        std::unique_ptr<Component> (*cloner)(const Component&);
    };
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<Entry> cloners_;
};

namespace detail {

// Whether T overrides a per-frame hook. An override that is not accessible
// from here counts as one.
template <class T>
constexpr bool overridesUpdate() {
    if constexpr (requires { &T::onUpdate; }) {
        return !std::is_same_v<decltype(&T::onUpdate), void (Component::*)()>;
    } else {
        return true;
    }
}
template <class T>
constexpr bool overridesLateUpdate() {
    if constexpr (requires { &T::onLateUpdate; }) {
        return !std::is_same_v<decltype(&T::onLateUpdate), void (Component::*)()>;
    } else {
        return true;
    }
}

template <class T>
std::unique_ptr<Component> cloneAs(const Component& c) {
    if constexpr (std::is_copy_constructible_v<T>) {
        return std::make_unique<T>(static_cast<const T&>(c));
    } else {
        return nullptr;
    }
}

}  // namespace detail

template <class T, class... Args>
Ref<T> GameObject::addComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    Component* raw = attach(std::move(c), detail::overridesUpdate<T>(), detail::overridesLateUpdate<T>(),
                            &detail::cloneAs<T>);
    if (raw == nullptr) return {};
    return Ref<T>(world_, raw->id());
}

template <class T>
Ref<T> GameObject::getComponent() const {
    for (const auto& c : components_) {
        if (!c->destroyPending_ && dynamic_cast<T*>(c.get()) != nullptr) return Ref<T>(world_, c->id());
    }
    return {};
}

template <class T>
std::vector<Ref<T>> GameObject::getComponents() const {
    std::vector<Ref<T>> out;
    for (const auto& c : components_) {
        if (!c->destroyPending_ && dynamic_cast<T*>(c.get()) != nullptr) out.emplace_back(world_, c->id());
    }
    return out;
}

template <class T>
Ref<T> GameObject::getComponentInChildren(bool includeInactive) const {
    std::vector<Ref<T>> out;
    collectInChildren(out, includeInactive, true);
    return out.empty() ? Ref<T>{} : out.front();
}

template <class T>
std::vector<Ref<T>> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<Ref<T>> out;
    collectInChildren(out, includeInactive, false);
    return out;
}

template <class T>
Ref<T> Component::getComponent() const {
    return gameObject().getComponent<T>();
}
template <class T>
Ref<T> Component::getComponentInChildren(bool includeInactive) const {
    return gameObject().getComponentInChildren<T>(includeInactive);
}
template <class T>
Ref<T> Component::getComponentInParent(bool includeInactive) const {
    return gameObject().getComponentInParent<T>(includeInactive);
}

}  // namespace engine

// Templates of GameObject that need the world's definition live there.
#include "engine/scene/World.h"
