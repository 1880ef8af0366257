/*
 * Parses textual control paths and finds the controls they name. A path has a device part, either
 * a layout in angle brackets or a device name, then optional usages in braces, then control
 * components separated by slashes. Parsing stores these pieces; matching first tests the device
 * and then walks its control tree one component per level. A path without components can still
 * match a device but yields no controls.
 */
#include "engine/input/InputControlPath.h"

#include <algorithm>

#include "InputText.h"

namespace engine {

bool InputControlPath::globMatch(std::string_view pattern, std::string_view text) {
    return input_text::globMatch(pattern, text);
}

// "<Gamepad>{LeftHand}/leftStick/x" gives the layout "Gamepad", the device usage "LeftHand" and
// the components "leftStick" and "x". On failure the result is empty and the reason goes to error,
// if one was given.
std::optional<InputControlPath> InputControlPath::parse(std::string_view text, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<InputControlPath> {
        if (error != nullptr) *error = "control path \"" + std::string(text) + "\": " + why;
        return std::nullopt;
    };
    InputControlPath p;
    p.text_ = std::string(text);
    std::string_view rest = text;
    // The leading slash is optional, so text from InputControl::path(), which starts with one,
    // parses as a device name and its controls.
    if (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
    if (rest.empty()) return fail("it is empty");

    // The device part.
    if (rest.front() == '<') {
        const std::size_t close = rest.find('>');
        if (close == std::string_view::npos) return fail("\"<\" without \">\"");
        p.device_ = std::string(rest.substr(1, close - 1));
        if (p.device_.empty()) return fail("an empty layout name");
        rest.remove_prefix(close + 1);
    } else {
        const std::size_t end = rest.find_first_of("/{");
        p.deviceMatch_ = DeviceMatch::Name;
        p.device_ = std::string(rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
        if (p.device_.empty()) return fail("no device");
    }
    while (!rest.empty() && rest.front() == '{') {
        const std::size_t close = rest.find('}');
        if (close == std::string_view::npos) return fail("\"{\" without \"}\"");
        p.deviceUsages_.emplace_back(rest.substr(1, close - 1));
        rest.remove_prefix(close + 1);
    }
    // From here rest is either empty or starts with a slash, which the loop below relies on when
    // it drops one character.
    if (!rest.empty() && rest.front() != '/') return fail("unexpected text after the device");

    // The control components.
    while (!rest.empty()) {
        rest.remove_prefix(1);  // the '/'
        const std::size_t end = rest.find('/');
        std::string_view part = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
        // Rejects doubled slashes and also a trailing one: "<Mouse>/" leaves an empty part.
        if (part.empty()) return fail("an empty control name");
        Component c;
        if (part.front() == '{') {
            // The size test rejects "{}", which would leave an empty usage that collect() takes to
            // mean "match by name".
            if (part.back() != '}' || part.size() < 3) return fail("a usage without its closing \"}\"");
            c.usage = std::string(part.substr(1, part.size() - 2));
        } else {
            if (part.find_first_of("<>{}") != std::string_view::npos) {
                return fail("bad control name \"" + std::string(part) + "\"");
            }
            c.name = std::string(part);
        }
        p.components_.push_back(std::move(c));
    }
    return p;
}

// The layout or name must match, and the device must carry every listed usage; with no usages
// listed that second test passes.
bool InputControlPath::matchesDevice(const InputDevice& device) const {
    if (deviceMatch_ == DeviceMatch::Layout) {
        if (device_ != "*" && !device.isA(device_)) return false;
    } else if (!input_text::globMatch(device_, device.name())) {
        return false;
    }
    return std::all_of(deviceUsages_.begin(), deviceUsages_.end(),
                       [&](const std::string& u) { return device.hasUsage(u); });
}

// Matches one component against one level and recurses into the children of what matched, so
// wildcards can branch. index must be below the number of components; collectControls ensures this
// by returning early when there are none.
void InputControlPath::collect(std::span<InputControl* const> level, std::size_t index,
                               std::vector<InputControl*>& out) const {
    const Component& c = components_[index];
    const bool last = index + 1 == components_.size();
    for (InputControl* control : level) {
        const bool match = c.usage.empty() ? control->matchesName(c.name) : control->hasUsage(c.usage);
        if (!match) continue;
        if (last) {
            // Keeps the list free of duplicates, including controls the caller had already
            // collected, and preserves the order of first discovery.
            if (std::find(out.begin(), out.end(), control) == out.end()) out.push_back(control);
        } else {
            collect(control->children(), index + 1, out);
        }
    }
}

void InputControlPath::collectControls(const InputDevice& device, std::vector<InputControl*>& out) const {
    if (components_.empty() || !matchesDevice(device)) return;
    collect(device.controls(), 0, out);
}

std::vector<InputControl*> InputControlPath::controls(std::span<const InputDevicePtr> devices) const {
    std::vector<InputControl*> out;
    for (const InputDevicePtr& d : devices) {
        if (d) collectControls(*d, out);
    }
    return out;
}

}  // namespace engine
