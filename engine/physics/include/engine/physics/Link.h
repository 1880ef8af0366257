#pragma once

namespace engine::detail {

class PhysicsImpl;
struct BodyRecord;
struct ColliderRecord;

// A component's pointer to its record in the physics system, set while the
// component is enabled. A clone starts unlinked, whatever its original held.
template <class T>
struct RuntimeLink {
    T* ptr = nullptr;
    RuntimeLink() = default;
    RuntimeLink(const RuntimeLink&) noexcept {}
    RuntimeLink& operator=(const RuntimeLink&) noexcept { return *this; }
};

}  // namespace engine::detail
