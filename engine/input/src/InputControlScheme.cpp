/*
 * Decides whether a set of devices satisfies a control scheme, by parsing its requirements as
 * control paths and matching them against the devices.
 */
#include "engine/input/InputControlScheme.h"

#include "engine/input/InputControlPath.h"

namespace engine {

bool InputControlScheme::supportsDevices(std::span<const InputDevicePtr> devices) const {
    // A path that does not parse counts as absent, so a required group made only of such paths
    // fails.
    auto present = [&](const DeviceRequirement& r) {
        const auto path = InputControlPath::parse(r.controlPath);
        if (!path) return false;
        for (const InputDevicePtr& d : devices) {
            if (d && path->matchesDevice(*d)) return true;
        }
        return false;
    };
    // Requirements joined by "or" form one group; every group that is not
    // optional needs one present device.
    std::size_t i = 0;
    // For A, B (or), C the groups are {A, B} and {C}. A group is optional only if all its members
    // are.
    while (i < deviceRequirements.size()) {
        bool optional = deviceRequirements[i].isOptional;
        bool met = present(deviceRequirements[i]);
        std::size_t j = i + 1;
        while (j < deviceRequirements.size() && deviceRequirements[j].isOR) {
            met = met || present(deviceRequirements[j]);
            optional = optional && deviceRequirements[j].isOptional;
            ++j;
        }
        if (!optional && !met) return false;
        i = j;
    }
    return true;
}

}  // namespace engine
