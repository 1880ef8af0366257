/*
 * Builds an action set from JSON and ties it to the input system while it is in use. The parser
 * fills the set in place, map by map, with the actions of a map before its bindings, then the
 * control schemes; a failure throws InputAssetError with the place of the fault. All maps share
 * the parallel arrays bindings_ and info_, in which each map has one contiguous range. Name
 * lookups ignore case. The set attaches to the current world's input system when first needed,
 * binds its enabled actions again when the mask or devices change, and detaches in destroy().
 */
#include "engine/input/InputActionAsset.h"

#include <charconv>
#include <stdexcept>

#include "InputInternal.h"
#include "InputText.h"
#include "engine/core/Log.h"
#include "engine/input/InputActionSystem.h"
#include "engine/json/JsonValue.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

using input_text::equalsIgnoreCase;

// Has to agree with inputControlAccepted(): a name added only here would load but then accept no
// control at all. The empty name is valid and means any type.
bool knownControlType(std::string_view t) {
    for (const char* k : {"", "Any", "Button", "Key", "Digital", "Axis", "Analog", "Vector2", "Stick", "Dpad",
                          "Vector3", "Quaternion", "Integer", "Touch"}) {
        if (equalsIgnoreCase(t, k)) return true;
    }
    return false;
}

}  // namespace

// Decides whether a control may drive an action with this expected type. An unknown name accepts
// nothing.
bool inputControlAccepted(const std::string& expected, InputControlType type) {
    using T = InputControlType;
    if (expected.empty() || equalsIgnoreCase(expected, "Any")) return true;
    if (equalsIgnoreCase(expected, "Button") || equalsIgnoreCase(expected, "Key") ||
        equalsIgnoreCase(expected, "Digital")) {
        return type == T::Button;
    }
    if (equalsIgnoreCase(expected, "Axis") || equalsIgnoreCase(expected, "Analog")) {
        // The widening goes one way: a button can serve as an axis with values 0 and 1, but an
        // axis is refused where a button is expected.
        return type == T::Axis || type == T::Button;
    }
    if (equalsIgnoreCase(expected, "Vector2") || equalsIgnoreCase(expected, "Stick") ||
        equalsIgnoreCase(expected, "Dpad")) {
        return type == T::Vector2;
    }
    if (equalsIgnoreCase(expected, "Vector3")) return type == T::Vector3;
    if (equalsIgnoreCase(expected, "Quaternion")) return type == T::Quaternion;
    if (equalsIgnoreCase(expected, "Integer")) return type == T::Integer;
    if (equalsIgnoreCase(expected, "Touch")) return type == T::Group;
    return false;
}

// Reads the JSON form into a set; every failure names where it is.
struct InputAssetParser {
    using Value = json::Value;

    // The set being filled. The maps created here are handed the same reference.
    InputActionAsset& asset;

    // Does not return, so callers go on to use a pointer or value without checking it again. An
    // empty place stands for the document as a whole.
    [[noreturn]] static void fail(const std::string& where, const std::string& what) {
        throw InputAssetError("input actions: " + (where.empty() ? what : where + ": " + what));
    }

    static const Value* member(const Value& object, std::string_view key) { return object.find(key); }

    // A missing member and a JSON null are treated alike. "required" refuses just those two and
    // lets an empty string through, which is why callers test names for emptiness themselves.
    static std::string string(const Value& object, std::string_view key, const std::string& where,
                              bool required = false) {
        const Value* v = member(object, key);
        if (v == nullptr || v->isNull()) {
            if (required) fail(where, "it has no \"" + std::string(key) + "\"");
            return {};
        }
        if (!v->isString()) {
            fail(where, "\"" + std::string(key) + "\" must be a string, not " + json::toString(v->kind()));
        }
        return v->text();
    }

    // Absent or null counts as false. Nothing is converted, so 0 or "true" in quotes is an error.
    static bool boolean(const Value& object, std::string_view key, const std::string& where) {
        const Value* v = member(object, key);
        if (v == nullptr || v->isNull()) return false;
        if (!v->isBool()) {
            fail(where,
                 "\"" + std::string(key) + "\" must be true or false, not " + json::toString(v->kind()));
        }
        return v->boolean();
    }

    // Null means the member is absent, which differs from an empty array. The pointer leads into
    // the parsed JSON and is valid only as long as that document lives, here until parse()
    // returns.
    static const std::vector<Value>* array(const Value& object, std::string_view key,
                                           const std::string& where, bool required = false) {
        const Value* v = member(object, key);
        if (v == nullptr || v->isNull()) {
            if (required) fail(where, "it has no \"" + std::string(key) + "\" array");
            return nullptr;
        }
        if (!v->isArray()) {
            fail(where, "\"" + std::string(key) + "\" must be an array, not " + json::toString(v->kind()));
        }
        return &v->items();
    }

    static void requireObject(const Value& v, const std::string& where) {
        if (!v.isObject()) fail(where, std::string("it must be an object, not ") + json::toString(v.kind()));
    }

    static float number(std::string_view text, const std::string& where, std::string_view what) {
        float v = 0.0f;
        const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        // The whole text has to be used up: for "0.4s" the conversion stops at the "s", and the
        // leftover makes it an error instead of a silent 0.4. A number out of range fails as well.
        if (ec != std::errc() || ptr != text.data() + text.size()) {
            fail(where, std::string(what) + " \"" + std::string(text) + "\" is not a number");
        }
        return v;
    }

    // "Name" or "Name(key=value,key=value)".
    struct Call {
        // The name and the parameters are views into the text given to call(), so that text must
        // outlive the result.
        std::string_view name;
        std::vector<std::pair<std::string_view, std::string_view>> params;
    };
    static Call call(std::string_view text, const std::string& where) {
        Call c;
        text = input_text::trim(text);
        const std::size_t open = text.find('(');
        if (open == std::string_view::npos) {
            c.name = text;
            return c;
        }
        // The text cannot be empty here, since an opening bracket was found in it.
        if (text.back() != ')') fail(where, "\"" + std::string(text) + "\" lacks its closing \")\"");
        c.name = input_text::trim(text.substr(0, open));
        // For "Hold(duration=0.4)" the bracket is at 4 and the size is 18, so 12 characters from
        // position 5 are taken: "duration=0.4". Empty items are dropped, so "Hold()" simply has no
        // parameters.
        for (std::string_view p :
             input_text::splitNonEmpty(text.substr(open + 1, text.size() - open - 2), ',')) {
            const std::size_t eq = p.find('=');
            if (eq == std::string_view::npos) {
                fail(where,
                     "parameter \"" + std::string(p) + "\" of \"" + std::string(c.name) + "\" has no \"=\"");
            }
            // Only the first "=" separates; a further one stays in the value.
            c.params.emplace_back(input_text::trim(p.substr(0, eq)), input_text::trim(p.substr(eq + 1)));
        }
        return c;
    }

    // Returns false for empty text and leaves the output as it was. For a binding this result
    // decides whether it overrides the interaction of its action.
    static bool interaction(const std::string& text, const std::string& where,
                            detail::InputInteraction& out) {
        const auto items = input_text::splitNonEmpty(text, ';');
        if (items.empty()) return false;
        if (items.size() > 1) fail(where, "only one interaction is supported, not \"" + text + "\"");
        const Call c = call(items.front(), where);
        if (!equalsIgnoreCase(c.name, "Hold"))
            fail(where, "unknown interaction \"" + std::string(c.name) + "\"");
        out.kind = detail::InputInteraction::Kind::Hold;
        // The defaults go in first and parameters then replace them, so "Hold" alone is complete.
        // If a parameter is repeated, the last one counts.
        out.duration = InputActionSystem::kDefaultHoldTime;
        out.pressPoint = InputActionSystem::kDefaultPressPoint;
        for (const auto& [key, value] : c.params) {
            if (equalsIgnoreCase(key, "duration")) {
                out.duration = number(value, where, "the hold duration");
                // Written as a negated comparison so that NaN, which compares false with
                // everything, is refused along with 0 and negative numbers.
                if (!(out.duration > 0.0f)) fail(where, "the hold duration must be above 0");
            } else if (equalsIgnoreCase(key, "pressPoint")) {
                out.pressPoint = number(value, where, "the hold press point");
                if (!(out.pressPoint > 0.0f)) fail(where, "the hold press point must be above 0");
            } else {
                fail(where, "unknown parameter \"" + std::string(key) + "\" of the hold interaction");
            }
        }
        return true;
    }

    // Processors are refused rather than ignored, or an action would quietly deliver values other
    // than those the description asks for.
    static void noProcessors(const std::string& text, const std::string& where) {
        if (!input_text::splitNonEmpty(text, ';').empty()) {
            fail(where, "processors are not supported (\"" + text + "\")");
        }
    }

    void parse(std::string_view text) {
        std::string error;
        const std::optional<Value> root = json::tryParse(text, &error);
        if (!root) fail("", "the description is not valid JSON: " + error);
        if (!root->isObject())
            fail("", std::string("the description must be an object, not ") + json::toString(root->kind()));
        asset.name_ = string(*root, "name", "the set");
        const std::vector<Value>* maps = array(*root, "maps", "the set", true);
        asset.ownedMaps_.reserve(maps->size());
        for (std::size_t i = 0; i < maps->size(); ++i) parseMap((*maps)[i], i);
        // The flat lists are built once all maps are complete and follow the order of the file,
        // which is also the search order of the lookups. They hold plain pointers; the objects are
        // owned through unique_ptr, so growing an owning vector does not move them.
        for (const auto& m : asset.ownedMaps_) {
            asset.maps_.push_back(m.get());
            asset.actions_.insert(asset.actions_.end(), m->actions_.begin(), m->actions_.end());
        }
        if (const std::vector<Value>* schemes = array(*root, "controlSchemes", "the set")) {
            for (std::size_t i = 0; i < schemes->size(); ++i) parseScheme((*schemes)[i], i);
        }
    }

    void parseMap(const Value& v, std::size_t index) {
        // Messages refer to the map by its number, counted from 1, until its name has been read
        // and checked, and by name from then on.
        std::string where = "map " + std::to_string(index + 1);
        requireObject(v, where);
        std::string name = string(v, "name", where, true);
        if (name.empty()) fail(where, "its name is empty");
        // FindAction() splits "map/action" at the slash, so a name containing one could not be
        // found that way.
        if (name.find('/') != std::string::npos) fail(where, "its name \"" + name + "\" contains \"/\"");
        // Compared without case like the lookups; otherwise the second of two such maps could not
        // be reached by name.
        for (const auto& m : asset.ownedMaps_) {
            if (equalsIgnoreCase(m->name_, name)) fail(where, "a second map named \"" + name + "\"");
        }
        where = "map \"" + name + "\"";
        auto map = std::unique_ptr<InputActionMap>(new InputActionMap(asset, name, string(v, "id", where)));

        if (const std::vector<Value>* actions = array(v, "actions", where)) {
            map->owned_.reserve(actions->size());
            for (std::size_t i = 0; i < actions->size(); ++i) parseAction(*map, (*actions)[i], i, where);
        }
        // The action list has to be complete before the bindings are read, as parseBinding() looks
        // up actions by name in this map.
        for (const auto& a : map->owned_) map->actions_.push_back(a.get());

        // Marks where this map's range in the shared arrays begins. If the first map has 5
        // bindings and the second has 3, the second gets begin 5 and count 3. The ranges stay
        // contiguous because one map is finished before the next begins.
        map->bindingBegin_ = asset.bindings_.size();
        if (const std::vector<Value>* bindings = array(v, "bindings", where)) {
            asset.bindings_.reserve(asset.bindings_.size() + bindings->size());
            asset.info_.reserve(asset.info_.size() + bindings->size());
            for (std::size_t i = 0; i < bindings->size(); ++i) parseBinding(*map, (*bindings)[i], i, where);
        }
        map->bindingCount_ = asset.bindings_.size() - map->bindingBegin_;
        asset.ownedMaps_.push_back(std::move(map));
    }

    void parseAction(InputActionMap& map, const Value& v, std::size_t index, const std::string& mapWhere) {
        std::string where = mapWhere + ", action " + std::to_string(index + 1);
        requireObject(v, where);
        std::string name = string(v, "name", where, true);
        if (name.empty()) fail(where, "its name is empty");
        if (name.find('/') != std::string::npos) fail(where, "its name \"" + name + "\" contains \"/\"");
        for (const auto& a : map.owned_) {
            if (equalsIgnoreCase(a->name_, name)) fail(where, "a second action named \"" + name + "\"");
        }
        where = mapWhere + ", action \"" + name + "\"";
        // The index passed is the position the action takes in owned_ when it is appended at the
        // end of this method.
        auto action = std::unique_ptr<InputAction>(new InputAction(map, static_cast<int>(map.owned_.size())));
        action->name_ = std::move(name);
        action->id_ = string(v, "id", where);
        const std::string type = string(v, "type", where, true);
        if (equalsIgnoreCase(type, "Value")) {
            action->type_ = InputActionType::Value;
        } else if (equalsIgnoreCase(type, "Button")) {
            action->type_ = InputActionType::Button;
        } else if (equalsIgnoreCase(type, "PassThrough")) {
            action->type_ = InputActionType::PassThrough;
        } else {
            fail(where, "unknown type \"" + type + "\" (Value, Button or PassThrough)");
        }
        action->expectedControlType_ = string(v, "expectedControlType", where);
        // A misspelt type is caught at load time; otherwise inputControlAccepted() would refuse
        // every control and the action would stay silent.
        if (!knownControlType(action->expectedControlType_)) {
            fail(where, "unknown expected control type \"" + action->expectedControlType_ + "\"");
        }
        action->interactions_ = string(v, "interactions", where);
        // The result is not needed: without an interaction the action keeps the default one.
        interaction(action->interactions_, where, action->interaction_);
        action->processors_ = string(v, "processors", where);
        noProcessors(action->processors_, where);
        action->initialStateCheck_ = boolean(v, "initialStateCheck", where);
        map.owned_.push_back(std::move(action));
    }

    // Reads one binding and the resolved data that goes with it. A binding is a composite head, a
    // part of the head before it, or a plain binding with a control path.
    void parseBinding(InputActionMap& map, const Value& v, std::size_t index, const std::string& mapWhere) {
        const std::string where = mapWhere + ", binding " + std::to_string(index + 1);
        requireObject(v, where);
        InputBinding b;
        b.name = string(v, "name", where);
        b.id = string(v, "id", where);
        b.path = string(v, "path", where);
        b.interactions = string(v, "interactions", where);
        b.processors = string(v, "processors", where);
        b.groups = string(v, "groups", where);
        b.action = string(v, "action", where);
        b.isComposite = boolean(v, "isComposite", where);
        b.isPartOfComposite = boolean(v, "isPartOfComposite", where);
        if (b.isComposite && b.isPartOfComposite) fail(where, "it cannot be both a composite and a part");
        noProcessors(b.processors, where);

        detail::InputBindingInfo info;
        info.hasInteraction = interaction(b.interactions, where, info.interaction);
        // Counted within the map, not within the shared array. Head indices follow the same rule,
        // so bindingBegin_ is added before they are used on asset.bindings_.
        const int self = static_cast<int>(index);

        if (b.isPartOfComposite) {
            // A part belongs to the composite head that precedes it directly
            // or through its other parts.
            const std::size_t count = asset.bindings_.size() - map.bindingBegin_;
            // The count covers this map alone. Without it, a part placed first in a map would take
            // the last binding of the previous map as its predecessor.
            const detail::InputBindingInfo* prev = count > 0 ? &asset.info_.back() : nullptr;
            if (prev == nullptr || prev->head < 0)
                fail(where, "a composite part with no composite before it");
            // Head, action and mode are copied from the predecessor, so each part passes them on
            // to the next: a head at index 2 reaches the parts at 3, 4, 5 and 6.
            info.head = prev->head;
            const InputBinding& head =
                asset.bindings_[map.bindingBegin_ + static_cast<std::size_t>(info.head)];
            info.action = prev->action;
            info.mode = prev->mode;
            // A part may leave out its action. If it names one, it has to be the one its head
            // names, since the head's action is what gets used.
            if (!b.action.empty() && !equalsIgnoreCase(b.action, head.action)) {
                fail(where, "the part names the action \"" + b.action + "\" but its composite \"" +
                                head.action + "\"");
            }
            if (equalsIgnoreCase(b.name, "up")) {
                info.part = detail::CompositePart::Up;
            } else if (equalsIgnoreCase(b.name, "down")) {
                info.part = detail::CompositePart::Down;
            } else if (equalsIgnoreCase(b.name, "left")) {
                info.part = detail::CompositePart::Left;
            } else if (equalsIgnoreCase(b.name, "right")) {
                info.part = detail::CompositePart::Right;
            } else {
                fail(where, "\"" + b.name + "\" is not a part of a 2D vector (up, down, left, right)");
            }
            info.path = controlPath(b.path, where);
        } else {
            // A binding without an action name is accepted and keeps no action; a name the map
            // does not know is an error.
            if (!b.action.empty()) {
                info.action = map.FindAction(b.action);
                if (info.action == nullptr) {
                    fail(where, "it names the action \"" + b.action + "\", which the map does not have");
                }
            }
            if (b.isComposite) {
                // The path of a composite holds no control but a call such as "2DVector(mode=2)".
                const Call c = call(b.path, where);
                if (!equalsIgnoreCase(c.name, "2DVector") && !equalsIgnoreCase(c.name, "Dpad")) {
                    fail(where, "unknown composite \"" + std::string(c.name) + "\" (2DVector or Dpad)");
                }
                // The head points to itself, which is how the part that follows recognises it.
                info.head = self;
                for (const auto& [key, value] : c.params) {
                    if (!equalsIgnoreCase(key, "mode")) {
                        fail(where,
                             "unknown parameter \"" + std::string(key) + "\" of the 2D vector composite");
                    }
                    // The mode is read as a number and not as text, so "1.0" is as good as "1",
                    // while "1.5" is refused below.
                    const float m = number(value, where, "the composite mode");
                    if (m == 0.0f) {
                        info.mode = detail::CompositeMode::DigitalNormalized;
                    } else if (m == 1.0f) {
                        info.mode = detail::CompositeMode::Digital;
                    } else if (m == 2.0f) {
                        info.mode = detail::CompositeMode::Analog;
                    } else {
                        fail(where, "the composite mode must be 0, 1 or 2");
                    }
                }
            } else {
                info.path = controlPath(b.path, where);
            }
        }
        // Both arrays grow together, so one index describes the same binding in each. Adding to
        // just one of them would shift all later bindings.
        asset.bindings_.push_back(std::move(b));
        asset.info_.push_back(std::move(info));
    }

    static std::optional<InputControlPath> controlPath(const std::string& text, const std::string& where) {
        // An empty path is allowed, unlike a malformed one, which fails with the path parser's own
        // message.
        if (text.empty()) return std::nullopt;  // binds nothing
        std::string error;
        std::optional<InputControlPath> p = InputControlPath::parse(text, &error);
        if (!p) fail(where, error);
        return p;
    }

    void parseScheme(const Value& v, std::size_t index) {
        std::string where = "control scheme " + std::to_string(index + 1);
        requireObject(v, where);
        InputControlScheme s;
        s.name = string(v, "name", where, true);
        if (s.name.empty()) fail(where, "its name is empty");
        for (const InputControlScheme& other : asset.schemes_) {
            if (equalsIgnoreCase(other.name, s.name))
                fail(where, "a second control scheme named \"" + s.name + "\"");
        }
        where = "control scheme \"" + s.name + "\"";
        s.bindingGroup = string(v, "bindingGroup", where);
        // A scheme without a group uses its own name as the group.
        if (s.bindingGroup.empty()) s.bindingGroup = s.name;
        if (const std::vector<Value>* devices = array(v, "devices", where)) {
            for (std::size_t i = 0; i < devices->size(); ++i) {
                const std::string dwhere = where + ", device " + std::to_string(i + 1);
                requireObject((*devices)[i], dwhere);
                InputControlScheme::DeviceRequirement r;
                r.controlPath = string((*devices)[i], "devicePath", dwhere, true);
                std::string error;
                // Parsed only to report a bad path at load time; the scheme keeps the text.
                if (!InputControlPath::parse(r.controlPath, &error)) fail(dwhere, error);
                r.isOptional = boolean((*devices)[i], "isOptional", dwhere);
                r.isOR = boolean((*devices)[i], "isOR", dwhere);
                s.deviceRequirements.push_back(std::move(r));
            }
        }
        asset.schemes_.push_back(std::move(s));
    }
};

// ---- the set ----

std::shared_ptr<InputActionAsset> InputActionAsset::fromJson(std::string_view text) {
    auto asset = std::make_shared<InputActionAsset>(Token{});
    // If parsing throws, the shared pointer releases the half-filled set and the caller receives
    // none.
    InputAssetParser{*asset}.parse(text);
    return asset;
}

InputActionAsset::InputActionAsset(Token) {}

InputActionAsset::~InputActionAsset() {
    // Does nothing more if the set was already destroyed by an explicit call.
    destroy();
}

InputActionMap* InputActionAsset::findActionMap(std::string_view nameOrId, bool throwIfNotFound) const {
    std::string_view id = nameOrId;
    // An id may be given in braces, so "{abc}" is compared as "abc". The length test leaves a bare
    // "{}" as it is.
    if (id.size() > 2 && id.front() == '{' && id.back() == '}') id = id.substr(1, id.size() - 2);
    // Names are tried in all maps before any id, so a map whose name matches wins over an earlier
    // map whose id does. Names are compared with the text as given, braces included.
    for (InputActionMap* m : maps_) {
        if (equalsIgnoreCase(m->name(), nameOrId)) return m;
    }
    for (InputActionMap* m : maps_) {
        if (!m->id().empty() && equalsIgnoreCase(m->id(), id)) return m;
    }
    if (throwIfNotFound) {
        throw std::invalid_argument("no action map \"" + std::string(nameOrId) + "\" in the action set \"" +
                                    name_ + "\"");
    }
    return nullptr;
}

int InputActionAsset::findControlSchemeIndex(std::string_view name) const {
    // Counts failed lookups too. The method is const, so the counter has to be mutable.
    ++schemeLookups_;
    for (std::size_t i = 0; i < schemes_.size(); ++i) {
        if (equalsIgnoreCase(schemes_[i].name, name)) return static_cast<int>(i);
    }
    return -1;
}

InputAction* InputActionAsset::FindAction(std::string_view actionNameOrId, bool throwIfNotFound) const {
    // "Player/Jump" is looked up in the map "Player" alone, with no second try in other maps.
    // Without a slash the maps are searched in file order and the first match wins, so an action
    // name used in two maps needs the longer form.
    const std::size_t slash = actionNameOrId.find('/');
    if (slash != std::string_view::npos) {
        if (InputActionMap* m = findActionMap(actionNameOrId.substr(0, slash))) {
            if (InputAction* a = m->FindAction(actionNameOrId.substr(slash + 1))) return a;
        }
    } else {
        for (InputActionMap* m : maps_) {
            if (InputAction* a = m->FindAction(actionNameOrId)) return a;
        }
    }
    if (throwIfNotFound) {
        throw std::invalid_argument("no action \"" + std::string(actionNameOrId) + "\" in the action set \"" +
                                    name_ + "\"");
    }
    return nullptr;
}

// The first map with a match decides. The index is passed on as that map returns it, without
// adding bindingBegin_, so it has to be read together with the action. If nothing matches, the
// action is set to null.
int InputActionAsset::FindBinding(const InputBinding& bindingMask, InputAction*& action) const {
    for (InputActionMap* m : maps_) {
        const int i = m->FindBinding(bindingMask, action);
        if (i >= 0) return i;
    }
    action = nullptr;
    return -1;
}

void InputActionAsset::setBindingMask(std::optional<InputBinding> mask) {
    // Setting an equal mask again skips the rebinding. setDevices() makes no such comparison and
    // rebinds on each call.
    if (mask == mask_) return;
    mask_ = std::move(mask);
    rebind(nullptr);
}

void InputActionAsset::setDevices(std::optional<std::vector<InputDevicePtr>> devices) {
    devices_ = std::move(devices);
    rebind(nullptr);
}

bool InputActionAsset::Contains(const InputAction* action) const {
    // Compares the owning set by address, so an action of the same name in another set is not
    // contained.
    return action != nullptr && action->map_->asset_ == this;
}

void InputActionAsset::Enable() {
    for (InputActionMap* m : maps_) m->Enable();
}

void InputActionAsset::Disable() {
    for (InputActionMap* m : maps_) m->Disable();
}

void InputActionAsset::destroy() {
    if (destroyed_) return;
    // Disabling comes before detaching because InputAction::Disable() uses system_ to unbind and
    // forget the action. Once destroyed_ is set, InputAction::Enable() refuses, so the set cannot
    // come back to life.
    Disable();
    if (system_ != nullptr) system_->detach(*this);
    system_ = nullptr;
    destroyed_ = true;
}

// Connects the set to the current world's input system; a set already attached stays with the
// system it has. Returns false if there is no world.
bool InputActionAsset::attach() {
    if (system_ != nullptr) return true;
    World* world = World::current();
    if (world == nullptr) {
        // Each action enabled without a world comes through here, so the warning is given once per
        // set.
        if (!warnedNoWorld_) {
            log::warning("input actions \"" + name_ + "\" were enabled with no world: they receive no input");
        }
        warnedNoWorld_ = true;
        return false;
    }
    system_ = &InputActionSystem::of(*world);
    system_->attach(*this);
    // Actions enabled while there was no world join now.
    for (InputAction* a : actions_) {
        // This also covers the action whose Enable() led here, which therefore does not bind
        // itself a second time.
        if (a->enabled_) {
            system_->bind(*a);
            if (a->initialStateCheck_) system_->queueCheck(*a);
        }
    }
    return true;
}

// Resolves the controls of enabled actions again after a change of mask or devices; null stands
// for all maps. The actions keep their phase and value, and no handler is called from this loop. A
// set that is not attached has nothing to do, as attach() binds with the settings then in force.
void InputActionAsset::rebind(const InputActionMap* onlyMap) {
    if (system_ == nullptr) return;
    for (InputAction* a : actions_) {
        if (!a->enabled_ || (onlyMap != nullptr && a->map_ != onlyMap)) continue;
        system_->unbind(*a);
        system_->bind(*a);
        // An action under way may have lost its control; it settles in the next input update.
        if (a->inProgress()) system_->queueCheck(*a);
    }
}

}  // namespace engine
