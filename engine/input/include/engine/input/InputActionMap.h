/*
 * Offers the collection interface over one part of an action set, owning its actions but not its
 * bindings. Those sit in the set's shared list, where the map keeps just a start and a count, so
 * the set must outlive the map. Mask and device filter are held here separately from the set's
 * own.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/InputActionCollection.h"

namespace engine {

// A named group of actions and their bindings, part of one action set.
class InputActionMap final : public InputActionCollection {
public:
    InputActionMap(const InputActionMap&) = delete;
    InputActionMap& operator=(const InputActionMap&) = delete;
    ~InputActionMap() override;

    const std::string& name() const { return name_; }
    const std::string& id() const { return id_; }
    InputActionAsset& asset() const { return *asset_; }
    std::span<InputAction* const> actions() const { return actions_; }
    // Whether any of its actions is enabled.
    bool enabled() const { return enabledCount_ > 0; }

    std::span<const InputBinding> bindings() const override;
    InputAction* FindAction(std::string_view actionNameOrId, bool throwIfNotFound = false) const override;
    int FindBinding(const InputBinding& bindingMask, InputAction*& action) const override;
    std::optional<InputBinding> bindingMask() const override { return mask_; }
    void setBindingMask(std::optional<InputBinding> mask) override;
    std::optional<std::vector<InputDevicePtr>> devices() const override { return devices_; }
    void setDevices(std::optional<std::vector<InputDevicePtr>> devices) override;
    std::span<const InputControlScheme> controlSchemes() const override;
    bool Contains(const InputAction* action) const override;
    void Enable() override;
    void Disable() override;
    std::span<InputAction* const> GetEnumerator() const override { return actions_; }

private:
    friend class InputActionAsset;
    friend class InputAction;
    friend struct InputAssetParser;
    friend class InputActionSystem;
    // Private, so a map comes only from the befriended classes; the set is taken by reference,
    // which lets asset() dereference the pointer without a null check.
    InputActionMap(InputActionAsset& asset, std::string name, std::string id);

    InputActionAsset* asset_;
    std::string name_;
    std::string id_;
    std::vector<std::unique_ptr<InputAction>> owned_;
    // Raw view of owned_, needed because a span of plain pointers cannot be taken over unique_ptr
    // elements; both must change together.
    std::vector<InputAction*> actions_;
    // Map-relative indexes are added to this: with a start of 5, binding 2 is entry 7 of the set's
    // info_.
    std::size_t bindingBegin_ = 0;  // this map's range in the set's bindings
    std::size_t bindingCount_ = 0;
    std::optional<InputBinding> mask_;
    std::optional<std::vector<InputDevicePtr>> devices_;
    int enabledCount_ = 0;
};

}  // namespace engine
