/*
 * Implements the tree of controls a device owns and the way a new value spreads through it. A
 * device builds the tree with the add functions, which tag some children as derived from their
 * parent. A source value enters through applySource, is stored by setValue, and flows down to
 * tagged children through setDerived; the afterSourceSet hook then lets a device class update
 * controls that depend on the source. Controls whose value really changed are appended to the
 * caller's list. Lookup by path, name or usage reads the same tree.
 */
#include "engine/input/InputControl.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "InputText.h"

namespace engine {

const char* toString(InputControlType type) {
    switch (type) {
        case InputControlType::Button:
            return "Button";
        case InputControlType::Axis:
            return "Axis";
        case InputControlType::Vector2:
            return "Vector2";
        case InputControlType::Vector3:
            return "Vector3";
        case InputControlType::Quaternion:
            return "Quaternion";
        case InputControlType::Integer:
            return "Integer";
        case InputControlType::Group:
            return "Group";
    }
    return "?";
}

// Scalar types use the absolute value of x, so an axis at -0.5 has magnitude 0.5. Quaternions and
// groups have no meaningful length and give -1, which callers must treat as "no magnitude" rather
// than as a small one.
float inputMagnitude(InputControlType type, const InputValue& v) {
    switch (type) {
        case InputControlType::Button:
        case InputControlType::Axis:
        case InputControlType::Integer:
            return std::fabs(v.x);
        case InputControlType::Vector2:
            return std::sqrt(v.x * v.x + v.y * v.y);
        case InputControlType::Vector3:
            return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        case InputControlType::Quaternion:
        case InputControlType::Group:
            return -1.0f;
    }
    return -1.0f;
}

// ---- controls ----

InputControl::InputControl(InputDevice* device, InputControl* parent, std::string name, InputControlType type)
    : device_(device), parent_(parent), name_(std::move(name)), type_(type) {}

// Walks from the control up to the top, putting each parent's name in front, and adds the device
// name last. The x axis of a stick gives, for example, "/Gamepad/leftStick/x".
std::string InputControl::path() const {
    std::string p = name_;
    for (const InputControl* c = parent_; c != nullptr; c = c->parent_) p = c->name_ + "/" + p;
    return "/" + device_->name() + "/" + p;
}

bool InputControl::hasUsage(std::string_view usage) const {
    for (const std::string& u : usages_) {
        if (input_text::equalsIgnoreCase(u, usage)) return true;
    }
    return false;
}

bool InputControl::matchesName(std::string_view pattern) const {
    if (input_text::globMatch(pattern, name_)) return true;
    for (const std::string& a : aliases_) {
        if (input_text::globMatch(pattern, a)) return true;
    }
    return false;
}

// Scalars keep their sign. Other types give their magnitude, with the negative "no magnitude"
// result raised to 0.
float InputControl::readFloat() const {
    switch (type_) {
        case InputControlType::Button:
        case InputControlType::Axis:
        case InputControlType::Integer:
            return value_.x;
        default:
            return std::max(0.0f, magnitude());
    }
}

Quat InputControl::readQuat() const {
    // A default value is not a usable rotation, so it reads as the identity.
    if (value_ == InputValue{}) return Quat::identity();
    return {value_.x, value_.y, value_.z, value_.w};
}

// ---- devices ----

InputDevice::InputDevice(std::vector<std::string> layouts, std::string name, int deviceId)
    : layouts_(std::move(layouts)), name_(std::move(name)), deviceId_(deviceId) {
    assert(!layouts_.empty());
}

InputDevice::~InputDevice() = default;

bool InputDevice::isA(std::string_view layout) const {
    for (const std::string& l : layouts_) {
        if (input_text::globMatch(layout, l)) return true;
    }
    return false;
}

bool InputDevice::hasUsage(std::string_view usage) const {
    for (const std::string& u : usages_) {
        if (input_text::equalsIgnoreCase(u, usage)) return true;
    }
    return false;
}

// Descends one level of children for each path part, ignoring case but without wildcards. An
// unmatched part gives null, and so does a path with no parts.
InputControl* InputDevice::control(std::string_view path) const {
    std::span<InputControl* const> level = top_;
    InputControl* found = nullptr;
    for (std::string_view part : input_text::splitNonEmpty(path, '/')) {
        found = nullptr;
        for (InputControl* c : level) {
            if (input_text::equalsIgnoreCase(c->name_, part)) {
                found = c;
                break;
            }
        }
        // Aliases are tried only after no name on this level matched, so a real name wins over
        // another control's alias whatever the order in which they were added.
        if (found == nullptr) {
            for (InputControl* c : level) {
                for (const std::string& a : c->aliases_) {
                    if (input_text::equalsIgnoreCase(a, part)) found = c;
                }
                if (found != nullptr) break;
            }
        }
        if (found == nullptr) return nullptr;
        level = found->children_;
    }
    return found;
}

// The device owns the control through storage_, while the parent's children, top_ and all_ hold
// plain pointers to it. The control itself does not move when those vectors grow, so the returned
// reference can be kept by device classes.
InputControl& InputDevice::add(std::string name, InputControlType type, InputControl* parent) {
    storage_.emplace_back(new InputControl(this, parent, std::move(name), type));
    InputControl& c = *storage_.back();
    // Starts at the identity so that a rotation which has received no input is already valid.
    if (type == InputControlType::Quaternion) c.value_ = InputValue::of(Quat::identity());
    (parent != nullptr ? parent->children_ : top_).push_back(&c);
    all_.push_back(&c);
    return c;
}

// The x and y children carry the signed components; the optional direction buttons carry the
// positive part of one side each. digitalParts affects those buttons alone, turning their value
// into 0 or 1.
InputControl& InputDevice::addVector2(std::string name, InputControl* parent, bool parts, bool digitalParts) {
    InputControl& v = add(std::move(name), InputControlType::Vector2, parent);
    v.digitalParts_ = digitalParts;
    add("x", InputControlType::Axis, &v).derive_ = InputControl::Derive::X;
    add("y", InputControlType::Axis, &v).derive_ = InputControl::Derive::Y;
    if (parts) {
        add("up", InputControlType::Button, &v).derive_ = InputControl::Derive::Up;
        add("down", InputControlType::Button, &v).derive_ = InputControl::Derive::Down;
        add("left", InputControlType::Button, &v).derive_ = InputControl::Derive::Left;
        add("right", InputControlType::Button, &v).derive_ = InputControl::Derive::Right;
    }
    return v;
}

InputControl& InputDevice::addVector3(std::string name, InputControl* parent) {
    InputControl& v = add(std::move(name), InputControlType::Vector3, parent);
    add("x", InputControlType::Axis, &v).derive_ = InputControl::Derive::X;
    add("y", InputControlType::Axis, &v).derive_ = InputControl::Derive::Y;
    add("z", InputControlType::Axis, &v).derive_ = InputControl::Derive::Z;
    return v;
}

// The hook runs even when setValue found no change, so afterSourceSet must cope with a repeated
// value.
void InputDevice::applySource(InputControl& c, InputValue v, std::vector<InputControl*>& changed) {
    setValue(c, v, changed);
    afterSourceSet(c, changed);
}

void InputDevice::setValue(InputControl& c, InputValue v, std::vector<InputControl*>& changed) {
    // An equal value stops here, which keeps unchanged controls out of the list and skips their
    // children. A control that changes twice before the list is cleared appears in it twice.
    if (c.value_ == v) return;
    c.value_ = v;
    changed.push_back(&c);
    // The parent is stored and listed before its children, because setDerived reads the parent's
    // new value.
    if (!c.children_.empty()) setDerived(c, changed);
}

// With a parent at (0.5, -0.25), x becomes 0.5, y -0.25, right 0.5, down 0.25, and up and left 0.
// With digitalParts_ set, right and down become 1 instead.
void InputDevice::setDerived(InputControl& parent, std::vector<InputControl*>& changed) {
    const InputValue& p = parent.value_;
    auto part = [&](float v) {
        const float pos = std::max(0.0f, v);
        return parent.digitalParts_ ? (pos > 0.0f ? 1.0f : 0.0f) : pos;
    };
    for (InputControl* child : parent.children_) {
        float v = 0.0f;
        switch (child->derive_) {
            case InputControl::Derive::None:
                // A child without a derivation has its own source and must keep its value.
                continue;
            case InputControl::Derive::X:
                v = p.x;
                break;
            case InputControl::Derive::Y:
                v = p.y;
                break;
            case InputControl::Derive::Z:
                v = p.z;
                break;
            case InputControl::Derive::Up:
                v = part(p.y);
                break;
            case InputControl::Derive::Down:
                v = part(-p.y);
                break;
            case InputControl::Derive::Left:
                v = part(-p.x);
                break;
            case InputControl::Derive::Right:
                v = part(p.x);
                break;
        }
        // Going through setValue lists the child only if it changed and carries on to its own
        // children.
        setValue(*child, InputValue::of(v), changed);
    }
}

}  // namespace engine
