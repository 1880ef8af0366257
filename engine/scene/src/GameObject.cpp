/*
 * Keeps one node of the object tree: its local pose, layer and active flag, and its links to
 * parent and children as slot ids that the world resolves at each use. World-space values are
 * computed on demand by walking up the parents, so no world pose has to be kept in step when a
 * parent moves. Changes of link or active flag end in the world's refreshSubtree, which wakes or
 * disables the components below.
 */
#include "engine/scene/GameObject.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace engine {

GameObject::GameObject(World* world, SlotId id, std::string name)
    : world_(world), id_(id), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::setLayer(int layer) {
    if (layer < 0 || layer > 31) {
        log::warning("layer " + std::to_string(layer) + " of \"" + name_ + "\" is outside 0..31; kept " +
                     std::to_string(layer_));
        return;
    }
    if (layer_ == layer) return;
    layer_ = layer;
    // A layer change goes into the world's list of moved objects too; moved_ keeps the object from
    // being listed again until takeMovedObjects clears it.
    if (!moved_) noteMoved();
}

void GameObject::noteMoved() {
    // With tracking off moved_ stays false, so the first change after tracking begins is still
    // recorded.
    if (!world_->tracksMoves_) return;
    moved_ = true;
    world_->moved_.push_back(id_);
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    world_->refreshSubtree(*this);
}

ObjectRef GameObject::parent() const {
    if (world_->resolve(parent_) == nullptr) return {};
    return ObjectRef(world_, parent_);
}

ObjectRef GameObject::child(int index) const {
    if (index < 0 || index >= childCount()) {
        log::warning("child index " + std::to_string(index) + " out of range for \"" + name_ + "\" (" +
                     std::to_string(childCount()) + " children)");
        return {};
    }
    return ObjectRef(world_, children_[static_cast<std::size_t>(index)]);
}

int GameObject::siblingIndex() const {
    const GameObject* p = world_->resolve(parent_);
    // A root reports 0 whatever its place in the world's root order.
    if (p == nullptr) return 0;
    auto it = std::find(p->children_.begin(), p->children_.end(), id_);
    return static_cast<int>(it - p->children_.begin());
}

bool GameObject::isChildOf(const GameObject& ancestor) const {
    for (const GameObject* o = world_->resolve(parent_); o != nullptr; o = world_->resolve(o->parent_)) {
        if (o == &ancestor) return true;
    }
    return false;
}

bool GameObject::setParent(ObjectRef newParentRef, bool keepWorldPose) {
    GameObject* newParent = newParentRef.get();
    // Either case would close a loop in the parent links, and walks up the parents such as
    // rotation() would never end.
    if (newParent == this || (newParent != nullptr && newParent->isChildOf(*this))) {
        log::warning("refused to parent \"" + name_ + "\" under itself or one of its descendants");
        return false;
    }
    if (newParent != nullptr && newParent->world_ != world_) {
        log::warning("refused to parent \"" + name_ + "\" under an object of another world");
        return false;
    }
    GameObject* oldParent = world_->resolve(parent_);
    if (oldParent == newParent) return true;

    // Read before the links change, since all three are computed through the current parent.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();

    if (oldParent != nullptr) {
        auto& siblings = oldParent->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), id_), siblings.end());
    } else {
        auto& roots = world_->rootOrder_;
        roots.erase(std::remove(roots.begin(), roots.end(), id_), roots.end());
    }
    if (newParent != nullptr) {
        newParent->children_.push_back(id_);
        parent_ = newParent->id_;
    } else {
        parent_ = {};
        world_->rootOrder_.push_back(id_);
    }

    if (keepWorldPose) {
        // parent_ already names the new parent, so the setters convert the saved world values into
        // its space.
        setPosition(worldPos);
        setRotation(worldRot);
        const Vec3 ps = newParent ? newParent->lossyScale() : Vec3{1, 1, 1};
        // A parent scale near zero can't be divided out, so the world value is used as it is:
        // world 6 under parent 2 gives 3, under parent 0 gives 6.
        auto div = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : a; };
        assignPose(localScale_,
                   Vec3{div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
    }
    // The world pose changes with the parent even where the local one is kept.
    if (!moved_) noteMoved();
    world_->noteStructureChanged();
    world_->refreshSubtree(*this);
    return true;
}

Mat4 GameObject::localToWorldMatrix() const {
    Mat4 m = Mat4::trs(localPosition_, localRotation_, localScale_);
    for (const GameObject* p = world_->resolve(parent_); p != nullptr; p = world_->resolve(p->parent_)) {
        // Each parent is multiplied in on the left, so a point passes through this object's
        // transform first and the root's last.
        m = Mat4::trs(p->localPosition_, p->localRotation_, p->localScale_) * m;
    }
    return m;
}

Vec3 GameObject::position() const {
    const GameObject* p = world_->resolve(parent_);
    if (p == nullptr) return localPosition_;
    return p->transformPoint(localPosition_);
}

void GameObject::setPosition(Vec3 pos) {
    const GameObject* p = world_->resolve(parent_);
    assignPose(localPosition_, p ? p->inverseTransformPoint(pos) : pos);
}

Quat GameObject::rotation() const {
    Quat q = localRotation_;
    for (const GameObject* p = world_->resolve(parent_); p != nullptr; p = world_->resolve(p->parent_)) {
        q = p->localRotation_ * q;
    }
    return q.normalized();
}

void GameObject::setRotation(Quat q) {
    const GameObject* p = world_->resolve(parent_);
    // Solves parent * local = q for local; normalizing keeps rounding errors from building up in
    // the stored rotation.
    assignPose(localRotation_, p ? (p->rotation().inverse() * q).normalized() : q.normalized());
}

Vec3 GameObject::lossyScale() const {
    Vec3 s = localScale_;
    for (const GameObject* p = world_->resolve(parent_); p != nullptr; p = world_->resolve(p->parent_)) {
        // Rotations are left out of this product, so the result is only approximate below rotated
        // parents with uneven scale.
        s = s.scaled(p->localScale_);
    }
    return s;
}

// Takes ownership of the component. Its cloner is stored at the same index, which is how cloneTree
// pairs the two.
Component* GameObject::attach(std::unique_ptr<Component> c, bool updates, bool lateUpdates,
                              std::unique_ptr<Component> (*cloner)(const Component&)) {
    if (destroyPending_) {
        log::warning("refused to add a component to \"" + name_ + "\", which is being destroyed");
        return nullptr;
    }
    Component* raw = c.get();
    components_.push_back(std::move(c));
    cloners_.push_back({cloner});
    // Registration sets the component's world, id and object, which refreshComponent needs;
    // onCreate and onEnable may therefore run before attach() returns.
    world_->registerComponent(*this, *raw, updates, lateUpdates);
    world_->refreshComponent(*raw);
    return raw;
}

}  // namespace engine
