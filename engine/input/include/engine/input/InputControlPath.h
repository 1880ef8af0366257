#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputControl.h"

namespace engine {

// A control path: the device as "<Layout>" (a layout or one it derives
// from), "*" (any device) or a device name, optionally followed by device
// usages in braces, then control names separated by "/". A control
// component is a name, where "*" stands for any run of characters
// ("touch*"), or a usage in braces ("{Submit}"), which matches the controls
// at that level that have it. Names, layouts and usages match without regard
// to letter case. Examples: "<Keyboard>/space", "<Gamepad>/leftStick/up",
// "*/{Submit}", "<Touchscreen>/touch*/position", "<XRController>/{Primary2DAxis}".
class InputControlPath {
public:
    // The parsed path, or none with the reason in *error.
    static std::optional<InputControlPath> parse(std::string_view text, std::string* error = nullptr);

    const std::string& text() const { return text_; }
    bool matchesDevice(const InputDevice& device) const;
    // Appends the controls of the device that the path names, in device order.
    void collectControls(const InputDevice& device, std::vector<InputControl*>& out) const;
    std::vector<InputControl*> controls(std::span<const InputDevicePtr> devices) const;

    // Whether a text matches a pattern with '*' wildcards, ignoring letter case.
    static bool globMatch(std::string_view pattern, std::string_view text);

private:
    struct Component {
        std::string name;   // a name pattern, or
        std::string usage;  // a usage when the component was in braces
    };
    enum class DeviceMatch { Layout, Name };

    void collect(std::span<InputControl* const> level, std::size_t index,
                 std::vector<InputControl*>& out) const;

    std::string text_;
    DeviceMatch deviceMatch_ = DeviceMatch::Layout;
    std::string device_;  // layout or device name pattern ("*" for any)
    std::vector<std::string> deviceUsages_;
    std::vector<Component> components_;
};

}  // namespace engine
