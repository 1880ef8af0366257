#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputActionCollection.h"
#include "engine/input/InputActionMap.h"
#include "engine/input/InputControlPath.h"

namespace engine {

// A description that cannot be built into an action set; the text names
// the map, action or binding and what is wrong with it.
class InputAssetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace detail {

// What the set keeps of each binding besides its stored form.
struct InputBindingInfo {
    InputAction* action = nullptr;  // the head's action for composite parts
    std::optional<InputControlPath> path;
    int head = -1;  // map index of the composite head, for heads and their parts
    CompositeMode mode = CompositeMode::DigitalNormalized;
    CompositePart part = CompositePart::Up;
    InputInteraction interaction;
    bool hasInteraction = false;
};

}  // namespace detail

// An action set: action maps with their actions and bindings, and control
// schemes, built from the action-asset JSON form:
//
//   { "name": "...",
//     "maps": [ { "name": "...", "id": "...",
//                 "actions": [ { "name", "type" ("Value" | "Button" | "PassThrough"), "id",
//                                "expectedControlType", "interactions" ("Hold" or
//                                "Hold(duration=0.4,pressPoint=0.5)"), "processors" (empty),
//                                "initialStateCheck" } ],
//                 "bindings": [ { "name", "id", "path", "interactions", "processors",
//                                 "groups" ("A;B"), "action", "isComposite",
//                                 "isPartOfComposite" } ] } ],
//     "controlSchemes": [ { "name", "bindingGroup",
//                           "devices": [ { "devicePath", "isOptional", "isOR" } ] } ] }
//
// A composite is a head binding whose path is its kind ("2DVector" or its
// other name "Dpad", optionally "2DVector(mode=0|1|2)") followed directly by
// its parts, named "up", "down", "left" and "right".
//
// A set reaches the input-action system of the current world when it is
// first enabled, and leaves it when destroyed.
class InputActionAsset final : public InputActionCollection,
                               public std::enable_shared_from_this<InputActionAsset> {
    struct Token {
        explicit Token() = default;
    };

public:
    // Throws InputAssetError naming what is wrong when the text is not a
    // valid description.
    static std::shared_ptr<InputActionAsset> fromJson(std::string_view text);

    explicit InputActionAsset(Token);
    InputActionAsset(const InputActionAsset&) = delete;
    InputActionAsset& operator=(const InputActionAsset&) = delete;
    ~InputActionAsset() override;

    const std::string& name() const { return name_; }
    std::span<InputActionMap* const> actionMaps() const { return maps_; }
    // By name (any case) or identifier; not found: null, or std::invalid_argument.
    InputActionMap* findActionMap(std::string_view nameOrId, bool throwIfNotFound = false) const;
    // Position of the scheme with that name (any case) in controlSchemes(), or -1.
    int findControlSchemeIndex(std::string_view name) const;
    // How many look-ups findControlSchemeIndex has made.
    std::uint64_t controlSchemeLookups() const { return schemeLookups_; }

    // Disables every action and leaves the input-action system for good;
    // the set stays readable and cannot be enabled again.
    void destroy();
    bool destroyed() const { return destroyed_; }
    InputActionSystem* system() const { return system_; }

    std::span<const InputBinding> bindings() const override { return bindings_; }
    InputAction* FindAction(std::string_view actionNameOrId, bool throwIfNotFound = false) const override;
    int FindBinding(const InputBinding& bindingMask, InputAction*& action) const override;
    std::optional<InputBinding> bindingMask() const override { return mask_; }
    void setBindingMask(std::optional<InputBinding> mask) override;
    std::optional<std::vector<InputDevicePtr>> devices() const override { return devices_; }
    void setDevices(std::optional<std::vector<InputDevicePtr>> devices) override;
    std::span<const InputControlScheme> controlSchemes() const override { return schemes_; }
    bool Contains(const InputAction* action) const override;
    void Enable() override;
    void Disable() override;
    std::span<InputAction* const> GetEnumerator() const override { return actions_; }

private:
    friend class InputActionMap;
    friend class InputAction;
    friend class InputActionSystem;
    friend struct InputAssetParser;

    // Joins the current world's input-action system; false when there is none.
    bool attach();
    // Masks or device filters changed: bind the enabled actions again.
    void rebind(const InputActionMap* onlyMap);
    const detail::InputBindingInfo& info(const InputActionMap& map, int binding) const {
        return info_[map.bindingBegin_ + static_cast<std::size_t>(binding)];
    }

    std::string name_;
    std::vector<std::unique_ptr<InputActionMap>> ownedMaps_;
    std::vector<InputActionMap*> maps_;
    std::vector<InputAction*> actions_;
    std::vector<InputBinding> bindings_;
    std::vector<detail::InputBindingInfo> info_;
    std::vector<InputControlScheme> schemes_;
    std::optional<InputBinding> mask_;
    std::optional<std::vector<InputDevicePtr>> devices_;
    InputActionSystem* system_ = nullptr;
    bool destroyed_ = false;
    bool warnedNoWorld_ = false;
    mutable std::uint64_t schemeLookups_ = 0;
};

}  // namespace engine
