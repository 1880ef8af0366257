/*
 * Gives one map's view of data that its asset holds: the bindings are a window onto the asset's
 * list, and lookups read the asset's per-binding info. Setting a mask or device list only stores
 * it here and then has the asset rebind.
 */
#include "engine/input/InputActionMap.h"

#include <stdexcept>

#include "InputText.h"
#include "engine/input/InputActionAsset.h"

namespace engine {

InputActionMap::InputActionMap(InputActionAsset& asset, std::string name, std::string id)
    : asset_(&asset), name_(std::move(name)), id_(std::move(id)) {}

InputActionMap::~InputActionMap() = default;

std::span<const InputBinding> InputActionMap::bindings() const {
    // Points into the asset's own vector, so the span must not be kept across changes to that
    // list.
    return std::span<const InputBinding>(asset_->bindings_).subspan(bindingBegin_, bindingCount_);
}

InputAction* InputActionMap::FindAction(std::string_view actionNameOrId, bool throwIfNotFound) const {
    std::string_view id = actionNameOrId;
    // Braces are dropped for the id pass only: "{ab}" is tried as the name "{ab}", then as the id
    // "ab".
    if (id.size() > 2 && id.front() == '{' && id.back() == '}') id = id.substr(1, id.size() - 2);
    for (InputAction* a : actions_) {
        if (input_text::equalsIgnoreCase(a->name(), actionNameOrId)) return a;
    }
    // A second pass, so that a name match on a later action beats an id match on an earlier one.
    for (InputAction* a : actions_) {
        if (!a->id().empty() && input_text::equalsIgnoreCase(a->id(), id)) return a;
    }
    if (throwIfNotFound) {
        throw std::invalid_argument("no action \"" + std::string(actionNameOrId) + "\" in the action map \"" +
                                    name_ + "\"");
    }
    return nullptr;
}

int InputActionMap::FindBinding(const InputBinding& bindingMask, InputAction*& action) const {
    const auto all = bindings();
    for (std::size_t i = 0; i < all.size(); ++i) {
        InputAction* owner = asset_->info(*this, static_cast<int>(i)).action;
        if (owner == nullptr || !bindingMask.matches(all[i])) continue;
        // The result counts only the owner's bindings: if they belong to A, B, A and the third
        // matches, it is 1, not 2.
        int index = 0;
        for (std::size_t j = 0; j < i; ++j) {
            if (asset_->info(*this, static_cast<int>(j)).action == owner) ++index;
        }
        action = owner;
        return index;
    }
    action = nullptr;
    return -1;
}

void InputActionMap::setBindingMask(std::optional<InputBinding> mask) {
    if (mask == mask_) return;
    mask_ = std::move(mask);
    asset_->rebind(this);
}

void InputActionMap::setDevices(std::optional<std::vector<InputDevicePtr>> devices) {
    devices_ = std::move(devices);
    asset_->rebind(this);
}

std::span<const InputControlScheme> InputActionMap::controlSchemes() const {
    return asset_->controlSchemes();
}

bool InputActionMap::Contains(const InputAction* action) const {
    return action != nullptr && action->map_ == this;
}

void InputActionMap::Enable() {
    for (InputAction* a : actions_) a->Enable();
}

void InputActionMap::Disable() {
    for (InputAction* a : actions_) a->Disable();
}

}  // namespace engine
