#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/input/InputAction.h"
#include "engine/input/InputBinding.h"
#include "engine/input/InputControlScheme.h"

namespace engine {

// A collection of actions (an action set, one of its maps, or a wrapper
// around a set): its bindings, look-ups, binding mask and device filter,
// control schemes, membership, enabling and enumeration of its actions.
class InputActionCollection {
public:
    virtual ~InputActionCollection() = default;

    virtual std::span<const InputBinding> bindings() const = 0;
    // By name ("Jump"), by "Map/Action", or by identifier, ignoring letter
    // case. Not found: null, or std::invalid_argument naming what is missing
    // when throwIfNotFound is set.
    virtual InputAction* FindAction(std::string_view actionNameOrId, bool throwIfNotFound = false) const = 0;
    // The first binding that the mask matches: its index among its action's
    // bindings, with the action; -1 and null when none matches.
    virtual int FindBinding(const InputBinding& bindingMask, InputAction*& action) const = 0;
    // Only bindings that the mask matches drive the actions (a composite is
    // kept while one of its parts is). None: every binding.
    virtual std::optional<InputBinding> bindingMask() const = 0;
    virtual void setBindingMask(std::optional<InputBinding> mask) = 0;
    // Only controls of these devices drive the actions. None: every device.
    virtual std::optional<std::vector<InputDevicePtr>> devices() const = 0;
    virtual void setDevices(std::optional<std::vector<InputDevicePtr>> devices) = 0;
    virtual std::span<const InputControlScheme> controlSchemes() const = 0;
    virtual bool Contains(const InputAction* action) const = 0;
    virtual void Enable() = 0;
    virtual void Disable() = 0;
    virtual std::span<InputAction* const> GetEnumerator() const = 0;

    // Range-for over the actions.
    auto begin() const { return GetEnumerator().begin(); }
    auto end() const { return GetEnumerator().end(); }
};

}  // namespace engine
