#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/input/InputBinding.h"
#include "engine/input/InputControl.h"

namespace engine {

// A control scheme: a name, the binding group whose bindings belong to it,
// and the devices it requires.
struct InputControlScheme {
    struct DeviceRequirement {
        std::string controlPath;  // "<Keyboard>"
        bool isOptional = false;
        bool isOR = false;  // an alternative to the requirement before it
        bool operator==(const DeviceRequirement&) const = default;
    };

    std::string name;
    std::string bindingGroup;
    std::vector<DeviceRequirement> deviceRequirements;

    // The mask that keeps only this scheme's bindings: the scheme filter.
    InputBinding bindingMask() const { return InputBinding::maskByGroup(bindingGroup); }
    // Whether the devices meet every requirement that is not optional (an
    // "or" requirement and the one before it count as one).
    bool supportsDevices(std::span<const InputDevicePtr> devices) const;

    bool operator==(const InputControlScheme&) const = default;
};

}  // namespace engine
