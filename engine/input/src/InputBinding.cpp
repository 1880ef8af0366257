/*
 * Tests bindings against a mask that is itself a binding: each filled field must agree, ignoring
 * case, and empty fields ask for nothing, so a blank mask matches every binding.
 */
#include "engine/input/InputBinding.h"

#include "InputText.h"

namespace engine {

InputBinding InputBinding::maskByGroup(std::string group) {
    InputBinding b;
    b.groups = std::move(group);
    return b;
}

InputBinding InputBinding::maskByPath(std::string path) {
    InputBinding b;
    b.path = std::move(path);
    return b;
}

bool InputBinding::hasGroup(const std::string& groups, std::string_view group) {
    // Whole names are compared, so "Pad" is not found in "Gamepad;Touch".
    for (std::string_view g : input_text::splitNonEmpty(groups, ';')) {
        if (input_text::equalsIgnoreCase(g, group)) return true;
    }
    return false;
}

bool InputBinding::matches(const InputBinding& binding) const {
    using input_text::equalsIgnoreCase;
    if (!path.empty() && !equalsIgnoreCase(path, binding.path)) return false;
    if (!name.empty() && !equalsIgnoreCase(name, binding.name)) return false;
    if (!id.empty() && !equalsIgnoreCase(id, binding.id)) return false;
    if (!action.empty() && !equalsIgnoreCase(action, binding.action)) return false;
    const auto wanted = input_text::splitNonEmpty(groups, ';');
    // One common group is enough: a mask with "Pad;Touch" accepts a binding in "Touch;Pen". Groups
    // holding only separators count as empty.
    if (!wanted.empty()) {
        bool any = false;
        for (std::string_view g : wanted) any = any || hasGroup(binding.groups, g);
        if (!any) return false;
    }
    return true;
}

}  // namespace engine
