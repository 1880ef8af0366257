#pragma once

#include <cassert>
#include <cstdint>
#include <functional>
#include <type_traits>

namespace engine {

class World;
class GameObject;
class Component;

// Index into one of the world's slot tables plus the generation that was
// current when the handle was made. Generation 0 never names a live slot.
struct SlotId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    constexpr bool operator==(const SlotId&) const = default;
    constexpr std::uint64_t key() const { return (static_cast<std::uint64_t>(generation) << 32) | index; }
};

enum class SlotKind { Object, Component };

namespace detail {

// While a tree is being cloned, handles that are copied and point into the
// source tree are redirected to the clone's counterparts.
class CloneRemap {
public:
    virtual ~CloneRemap() = default;
    virtual bool remap(SlotKind kind, SlotId& id) const = 0;
    static const CloneRemap* active();
    static void setActive(const CloneRemap* remap);
};

GameObject* resolveObject(const World* world, SlotId id);
Component* resolveComponent(const World* world, SlotId id);

}  // namespace detail

template <SlotKind Kind>
class HandleBase {
public:
    HandleBase() = default;
    HandleBase(World* world, SlotId id) : world_(world), id_(id) {}
    HandleBase(const HandleBase& o) : world_(o.world_), id_(o.id_) { remap(); }
    HandleBase& operator=(const HandleBase& o) {
        world_ = o.world_;
        id_ = o.id_;
        remap();
        return *this;
    }

    World* world() const { return world_; }
    SlotId id() const { return id_; }
    void reset() {
        world_ = nullptr;
        id_ = {};
    }

protected:
    void remap() {
        if (world_ != nullptr) {
            if (const auto* r = detail::CloneRemap::active()) r->remap(Kind, id_);
        }
    }
    World* world_ = nullptr;
    SlotId id_;
};

// A reference to a scene object that reads as empty once the object is
// destroyed (at the end of the frame in which destruction was asked for).
class ObjectRef : public HandleBase<SlotKind::Object> {
public:
    using HandleBase::HandleBase;

    GameObject* get() const { return detail::resolveObject(world_, id_); }
    explicit operator bool() const { return get() != nullptr; }
    GameObject* operator->() const {
        GameObject* p = get();
        assert(p && "dereferencing an empty object reference");
        return p;
    }
    GameObject& operator*() const { return *operator->(); }
    bool operator==(const ObjectRef& o) const { return world_ == o.world_ && id_ == o.id_; }
    // Compares to nullptr like a pointer: true when empty.
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
};

// A typed reference to a component; empty once the component is destroyed.
template <class T>
class Ref : public HandleBase<SlotKind::Component> {
public:
    using HandleBase::HandleBase;
    Ref() = default;
    // Conversion from a reference to a derived type.
    template <class U>
    requires std::is_base_of_v<T, U> &&(!std::is_same_v<T, U>)Ref(const Ref<U>& o)
        : HandleBase(o.world(), o.id()) {
        remap();
    }

    T* get() const { return static_cast<T*>(detail::resolveComponent(world_, id_)); }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const {
        T* p = get();
        assert(p && "dereferencing an empty component reference");
        return p;
    }
    T& operator*() const { return *operator->(); }
    template <class U>
    bool operator==(const Ref<U>& o) const {
        return world_ == o.world() && id_ == o.id();
    }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

    // Checked downcast; empty when the component is not a U.
    template <class U>
    Ref<U> as() const {
        if (auto* p = dynamic_cast<U*>(detail::resolveComponent(world_, id_))) {
            (void)p;
            return Ref<U>(world_, id_);
        }
        return {};
    }
};

}  // namespace engine

template <>
struct std::hash<engine::ObjectRef> {
    std::size_t operator()(const engine::ObjectRef& r) const noexcept {
        return std::hash<std::uint64_t>()(r.id().key());
    }
};
template <class T>
struct std::hash<engine::Ref<T>> {
    std::size_t operator()(const engine::Ref<T>& r) const noexcept {
        return std::hash<std::uint64_t>()(r.id().key());
    }
};
