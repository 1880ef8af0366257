#pragma once

#include <string>
#include <string_view>

namespace engine {

// One binding of an action map: a control path that drives an action, the
// binding groups (control schemes) it belongs to, and for composites the
// head's kind (its path) and the parts' names.
//
// Used as a mask, a binding matches another when every non-empty field of
// the mask matches: path, name, id and action ignoring letter case, and the
// groups when the other binding lists at least one of the mask's groups.
// Groups are separated by ";" and empty items name no group.
struct InputBinding {
    std::string name;
    std::string id;
    std::string path;
    std::string interactions;
    std::string processors;
    std::string groups;
    std::string action;
    bool isComposite = false;
    bool isPartOfComposite = false;

    static InputBinding maskByGroup(std::string group);
    static InputBinding maskByPath(std::string path);

    bool matches(const InputBinding& binding) const;
    // Whether the groups text lists the group (empty items ignored, any case).
    static bool hasGroup(const std::string& groups, std::string_view group);

    bool operator==(const InputBinding&) const = default;
};

}  // namespace engine
