// The action set's description entry by entry: every action, binding and
// control scheme as the game's input design fixes them, written out here
// rather than read back from the description, so that a change to any one
// entry fails.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Kinesis_Actions.h"

using namespace engine;
using kinesis::Kinesis_Actions;

namespace {

// One expected action. The test compares by position, so a row moved within the table fails just
// like a row with a wrong value.
struct ActionRow {
    const char* map;
    const char* name;
    // Decides neither of the other settings by itself: the pass-through actions differ in expected
    // control and in their initial state check.
    InputActionType type;
    const char* expectedControl;  // empty: any control
    // Interactions set on the action itself. Interact, with "Hold", is the one row that has any;
    // interactions on bindings are checked apart from this table.
    const char* interactions;
    const char* processors;
    // Needs a column of its own because it does not follow from the type: both Value actions have
    // it on, but so do the pass-through actions Point and Click of the UI map, while the other
    // pass-through ones have it off.
    bool initialStateCheck;
};

// In stored order, map by map.
const ActionRow kActions[] = {
    {"GamePlay", "Move", InputActionType::Value, "Vector2", "", "", true},
    {"GamePlay", "Look", InputActionType::Value, "Vector2", "", "", true},
    {"GamePlay", "Attack", InputActionType::Button, "Button", "", "", false},
    {"GamePlay", "Interact", InputActionType::Button, "Button", "Hold", "", false},
    {"GamePlay", "Crouch", InputActionType::Button, "Button", "", "", false},
    {"GamePlay", "Jump", InputActionType::Button, "", "", "", false},
    {"GamePlay", "Previous", InputActionType::Button, "Button", "", "", false},
    {"GamePlay", "Next", InputActionType::Button, "Button", "", "", false},
    {"GamePlay", "Sprint", InputActionType::Button, "Button", "", "", false},
    {"GamePlay", "Y_1pan", InputActionType::Button, "", "", "", false},
    {"GamePlay", "Click", InputActionType::Button, "", "", "", false},
    {"UI", "Navigate", InputActionType::PassThrough, "Vector2", "", "", false},
    {"UI", "Submit", InputActionType::Button, "Button", "", "", false},
    {"UI", "Cancel", InputActionType::Button, "Button", "", "", false},
    {"UI", "Point", InputActionType::PassThrough, "Vector2", "", "", true},
    {"UI", "Click", InputActionType::PassThrough, "Button", "", "", true},
    {"UI", "RightClick", InputActionType::PassThrough, "Button", "", "", false},
    {"UI", "MiddleClick", InputActionType::PassThrough, "Button", "", "", false},
    {"UI", "ScrollWheel", InputActionType::PassThrough, "Vector2", "", "", false},
    {"UI", "TrackedDevicePosition", InputActionType::PassThrough, "Vector3", "", "", false},
    {"UI", "TrackedDeviceOrientation", InputActionType::PassThrough, "Quaternion", "", "", false},
};

// One expected binding. A composite is a head row followed directly by its part rows; no field of
// a part names its head, so the order of the rows is what ties them together.
struct BindingRow {
    const char* map;
    // The action's name, repeated on composite heads and on each of their parts.
    const char* action;
    const char* name;  // composite heads and parts only
    // A control path for ordinary bindings and parts. On a composite head it holds the kind of
    // composite instead, such as "Dpad" or "2DVector".
    const char* path;
    const char* groups;  // as stored, leading ";" included
    // A head carries no groups of its own in this table; its parts do.
    bool isComposite;
    // Not set together with isComposite in any row. Two parts may share a name: "up" under WASD is
    // bound to both the W key and the up arrow.
    bool isPartOfComposite;
};

// In stored order, map by map; the number is the binding's place in its map.
const BindingRow kBindings[] = {
    {"GamePlay", "Move", "", "<Gamepad>/leftStick", ";Gamepad", false, false},                     // 1
    {"GamePlay", "Move", "WASD", "Dpad", "", true, false},                                         // 2
    {"GamePlay", "Move", "up", "<Keyboard>/w", ";Keyboard&Mouse", false, true},                    // 3
    {"GamePlay", "Move", "up", "<Keyboard>/upArrow", ";Keyboard&Mouse", false, true},              // 4
    {"GamePlay", "Move", "down", "<Keyboard>/s", ";Keyboard&Mouse", false, true},                  // 5
    {"GamePlay", "Move", "down", "<Keyboard>/downArrow", ";Keyboard&Mouse", false, true},          // 6
    {"GamePlay", "Move", "left", "<Keyboard>/a", ";Keyboard&Mouse", false, true},                  // 7
    {"GamePlay", "Move", "left", "<Keyboard>/leftArrow", ";Keyboard&Mouse", false, true},          // 8
    {"GamePlay", "Move", "right", "<Keyboard>/d", ";Keyboard&Mouse", false, true},                 // 9
    {"GamePlay", "Move", "right", "<Keyboard>/rightArrow", ";Keyboard&Mouse", false, true},        // 10
    {"GamePlay", "Move", "", "<XRController>/{Primary2DAxis}", "XR", false, false},                // 11
    {"GamePlay", "Move", "", "<Joystick>/stick", "Joystick", false, false},                        // 12
    {"GamePlay", "Look", "", "<Gamepad>/rightStick", ";Gamepad", false, false},                    // 13
    {"GamePlay", "Look", "", "<Pointer>/delta", ";Keyboard&Mouse;Touch", false, false},            // 14
    {"GamePlay", "Look", "", "<Joystick>/{Hatswitch}", "Joystick", false, false},                  // 15
    {"GamePlay", "Attack", "", "<Gamepad>/buttonWest", ";Gamepad", false, false},                  // 16
    {"GamePlay", "Attack", "", "<Mouse>/leftButton", ";Keyboard&Mouse", false, false},             // 17
    {"GamePlay", "Attack", "", "<Touchscreen>/primaryTouch/tap", ";Touch", false, false},          // 18
    {"GamePlay", "Attack", "", "<Joystick>/trigger", "Joystick", false, false},                    // 19
    {"GamePlay", "Attack", "", "<XRController>/{PrimaryAction}", "XR", false, false},              // 20
    {"GamePlay", "Attack", "", "<Keyboard>/enter", "Keyboard&Mouse", false, false},                // 21
    {"GamePlay", "Next", "", "<Keyboard>/2", "Keyboard&Mouse", false, false},                      // 22
    {"GamePlay", "Next", "", "<Gamepad>/dpad/right", "Gamepad", false, false},                     // 23
    {"GamePlay", "Sprint", "", "<Keyboard>/leftShift", "Keyboard&Mouse", false, false},            // 24
    {"GamePlay", "Sprint", "", "<Gamepad>/leftStickPress", "Gamepad", false, false},               // 25
    {"GamePlay", "Sprint", "", "<XRController>/trigger", "XR", false, false},                      // 26
    {"GamePlay", "Jump", "", "<Keyboard>/space", "Keyboard&Mouse", false, false},                  // 27
    {"GamePlay", "Jump", "", "<Gamepad>/buttonSouth", "Gamepad", false, false},                    // 28
    {"GamePlay", "Jump", "", "<XRController>/secondaryButton", "XR", false, false},                // 29
    {"GamePlay", "Previous", "", "<Keyboard>/1", "Keyboard&Mouse", false, false},                  // 30
    {"GamePlay", "Previous", "", "<Gamepad>/dpad/left", "Gamepad", false, false},                  // 31
    {"GamePlay", "Interact", "", "<Keyboard>/e", "Keyboard&Mouse", false, false},                  // 32
    {"GamePlay", "Interact", "", "<Gamepad>/buttonNorth", "Gamepad", false, false},                // 33
    {"GamePlay", "Crouch", "", "<Gamepad>/buttonEast", "Gamepad", false, false},                   // 34
    {"GamePlay", "Crouch", "", "<Keyboard>/c", "Keyboard&Mouse", false, false},                    // 35
    {"GamePlay", "Y_1pan", "", "<Keyboard>/space", ";Keyboard&Mouse", false, false},               // 36
    {"GamePlay", "Y_1pan", "", "<Mouse>/press", ";Keyboard&Mouse", false, false},                  // 37
    {"GamePlay", "Y_1pan", "", "<Touchscreen>/Press", "", false, false},                           // 38
    {"GamePlay", "Click", "", "<Mouse>/leftButton", "", false, false},                             // 39
    {"UI", "Navigate", "Gamepad", "2DVector", "", true, false},                                    // 1
    {"UI", "Navigate", "up", "<Gamepad>/leftStick/up", ";Gamepad", false, true},                   // 2
    {"UI", "Navigate", "up", "<Gamepad>/rightStick/up", ";Gamepad", false, true},                  // 3
    {"UI", "Navigate", "down", "<Gamepad>/leftStick/down", ";Gamepad", false, true},               // 4
    {"UI", "Navigate", "down", "<Gamepad>/rightStick/down", ";Gamepad", false, true},              // 5
    {"UI", "Navigate", "left", "<Gamepad>/leftStick/left", ";Gamepad", false, true},               // 6
    {"UI", "Navigate", "left", "<Gamepad>/rightStick/left", ";Gamepad", false, true},              // 7
    {"UI", "Navigate", "right", "<Gamepad>/leftStick/right", ";Gamepad", false, true},             // 8
    {"UI", "Navigate", "right", "<Gamepad>/rightStick/right", ";Gamepad", false, true},            // 9
    {"UI", "Navigate", "", "<Gamepad>/dpad", ";Gamepad", false, false},                            // 10
    {"UI", "Navigate", "Joystick", "2DVector", "", true, false},                                   // 11
    {"UI", "Navigate", "up", "<Joystick>/stick/up", "Joystick", false, true},                      // 12
    {"UI", "Navigate", "down", "<Joystick>/stick/down", "Joystick", false, true},                  // 13
    {"UI", "Navigate", "left", "<Joystick>/stick/left", "Joystick", false, true},                  // 14
    {"UI", "Navigate", "right", "<Joystick>/stick/right", "Joystick", false, true},                // 15
    {"UI", "Navigate", "Keyboard", "2DVector", "", true, false},                                   // 16
    {"UI", "Navigate", "up", "<Keyboard>/w", "Keyboard&Mouse", false, true},                       // 17
    {"UI", "Navigate", "up", "<Keyboard>/upArrow", "Keyboard&Mouse", false, true},                 // 18
    {"UI", "Navigate", "down", "<Keyboard>/s", "Keyboard&Mouse", false, true},                     // 19
    {"UI", "Navigate", "down", "<Keyboard>/downArrow", "Keyboard&Mouse", false, true},             // 20
    {"UI", "Navigate", "left", "<Keyboard>/a", "Keyboard&Mouse", false, true},                     // 21
    {"UI", "Navigate", "left", "<Keyboard>/leftArrow", "Keyboard&Mouse", false, true},             // 22
    {"UI", "Navigate", "right", "<Keyboard>/d", "Keyboard&Mouse", false, true},                    // 23
    {"UI", "Navigate", "right", "<Keyboard>/rightArrow", "Keyboard&Mouse", false, true},           // 24
    {"UI", "Submit", "", "*/{Submit}", "Keyboard&Mouse;Gamepad;Touch;Joystick;XR", false, false},  // 25
    {"UI", "Cancel", "", "*/{Cancel}", "Keyboard&Mouse;Gamepad;Touch;Joystick;XR", false, false},  // 26
    {"UI", "Point", "", "<Mouse>/position", "Keyboard&Mouse", false, false},                       // 27
    {"UI", "Point", "", "<Pen>/position", "Keyboard&Mouse", false, false},                         // 28
    {"UI", "Point", "", "<Touchscreen>/touch*/position", "Touch", false, false},                   // 29
    {"UI", "Click", "", "<Mouse>/leftButton", ";Keyboard&Mouse", false, false},                    // 30
    {"UI", "Click", "", "<Pen>/tip", ";Keyboard&Mouse", false, false},                             // 31
    {"UI", "Click", "", "<Touchscreen>/touch*/press", "Touch", false, false},                      // 32
    {"UI", "Click", "", "<XRController>/trigger", "XR", false, false},                             // 33
    {"UI", "ScrollWheel", "", "<Mouse>/scroll", ";Keyboard&Mouse", false, false},                  // 34
    {"UI", "RightClick", "", "<Mouse>/rightButton", "Keyboard&Mouse", false, false},               // 35
    {"UI", "MiddleClick", "", "<Mouse>/middleButton", "Keyboard&Mouse", false, false},             // 36
    {"UI", "TrackedDevicePosition", "", "<XRController>/devicePosition", "XR", false, false},      // 37
    {"UI", "TrackedDeviceOrientation", "", "<XRController>/deviceRotation", "XR", false, false},   // 38
};

// One device a control scheme asks for. Both flags are off in all the rows below, but they are
// compared all the same, so a flag switched on in the description fails.
struct DeviceRow {
    const char* path;
    bool isOptional;
    bool isOR;
};

// One expected control scheme. The devices are a list because a scheme can ask for several, as
// "Keyboard&Mouse" does for two.
struct SchemeRow {
    const char* name;
    // The word that bindings use in their groups to belong to this scheme. It equals the scheme's
    // name in all five rows, but the two are stored separately and so are compared separately.
    const char* bindingGroup;
    std::vector<DeviceRow> devices;
};

// Compared by index, so the order of the schemes is part of what is checked, as is the order of
// devices within a scheme.
const SchemeRow kSchemes[] = {
    {"Keyboard&Mouse", "Keyboard&Mouse", {{"<Keyboard>", false, false}, {"<Mouse>", false, false}}},
    {"Gamepad", "Gamepad", {{"<Gamepad>", false, false}}},
    {"Touch", "Touch", {{"<Touchscreen>", false, false}}},
    {"Joystick", "Joystick", {{"<Joystick>", false, false}}},
    {"XR", "XR", {{"<XRController>", false, false}}},
};

// Puts all fields of an action into one line of text, so a single comparison covers them and a
// failure prints both entries whole. The row for Interact ends in "expects=Button
// interactions=Hold processors= initialStateCheck=off". A field added to ActionRow goes unchecked
// until it is added here too.
std::string describe(const ActionRow& r) {
    return std::string(r.map) + "/" + r.name + " type=" + toString(r.type) + " expects=" + r.expectedControl +
           " interactions=" + r.interactions + " processors=" + r.processors +
           " initialStateCheck=" + (r.initialStateCheck ? "on" : "off");
}

// Puts the real action into a row and describes that, so both sides of a comparison are formatted
// by the same code. The row only borrows the character pointers, which is enough because the text
// is built before the full expression ends. The fields are filled by position and several have the
// same type, so a swapped pair would compile and mix up the values.
std::string describe(const InputActionMap& map, const InputAction& a) {
    return describe(ActionRow{map.name().c_str(), a.name().c_str(), a.type(), a.expectedControlType().c_str(),
                              a.interactions().c_str(), a.processors().c_str(), a.initialStateCheck()});
}

// The two flags add a word only when set. The head of the WASD composite becomes "GamePlay
// action=Move name=WASD path=Dpad groups= composite". Groups are written exactly as stored, so a
// leading ";" counts as a difference.
std::string describe(const BindingRow& r) {
    return std::string(r.map) + " action=" + r.action + " name=" + r.name + " path=" + r.path +
           " groups=" + r.groups + (r.isComposite ? " composite" : "") + (r.isPartOfComposite ? " part" : "");
}

// Same route as for actions: a short-lived row over the binding's own strings, filled in the order
// of BindingRow's fields. The binding's interactions and processors have no place in the row, so
// the test checks them separately.
std::string describe(const InputActionMap& map, const InputBinding& b) {
    return describe(BindingRow{map.name().c_str(), b.action.c_str(), b.name.c_str(), b.path.c_str(),
                               b.groups.c_str(), b.isComposite, b.isPartOfComposite});
}

// The path comes first, and a flag adds its word only when set, so a plain requirement reads as
// its path alone.
std::string describe(const InputControlScheme::DeviceRequirement& d) {
    return d.controlPath + (d.isOptional ? " optional" : "") + (d.isOR ? " or" : "");
}

// Goes the other way from the overloads above: the expected row is turned into the engine's type,
// and that type's description is used for both sides.
std::string describe(const DeviceRow& d) {
    return describe(InputControlScheme::DeviceRequirement{d.path, d.isOptional, d.isOR});
}

}  // namespace

// The table itself against the totals of the design, so that a slip in
// copying it shows here rather than as a difference in the description.
TEST(KinesisActionAsset, TableHoldsTheDesignsTotals) {
    int gamePlayActions = 0, gamePlayBindings = 0, leading = 0, empty = 0, heads = 0;
    // The comparison yields a bool that adds 0 or 1. The map's name is made a std::string first
    // because comparing two character pointers would compare addresses, not text.
    for (const ActionRow& r : kActions) gamePlayActions += std::string(r.map) == "GamePlay";
    for (const BindingRow& r : kBindings) {
        gamePlayBindings += std::string(r.map) == "GamePlay";
        // An empty string still has its terminating zero at index 0, so reading the first
        // character is valid for every row and also tells the empty ones apart in the next line.
        leading += r.groups[0] == ';';
        empty += r.groups[0] == '\0';
        heads += r.isComposite;
    }
    // 21 actions, of which 11 are in GamePlay, leave 10 for UI; likewise the 77 bindings split
    // into 39 and 38. These are expectations rather than assertions, so one run reports every
    // total that is off.
    EXPECT_EQ(std::size(kActions), 21u);
    EXPECT_EQ(gamePlayActions, 11);
    EXPECT_EQ(std::size(kBindings), 77u);
    EXPECT_EQ(gamePlayBindings, 39);
    EXPECT_EQ(leading, 28);
    // The four composite heads and two ordinary GamePlay bindings: the touchscreen press for
    // Y_1pan and the left mouse button for Click.
    EXPECT_EQ(empty, 6);
    // WASD in GamePlay, and Gamepad, Joystick and Keyboard under Navigate in UI.
    EXPECT_EQ(heads, 4);
}

// Walks the real description and the tables side by side. The running indices must stay in step,
// so one entry inserted or dropped early makes the later entries of its kind differ too; the first
// failure is the one to read.
TEST(KinesisActionAsset, EveryActionBindingAndSchemeAsDesigned) {
    Kinesis_Actions k;
    const InputActionAsset& asset = k.asset();
    EXPECT_EQ(asset.name(), "Kinesis_Actions");
    // An assertion, because the next two lines index the maps and must not run if there are fewer.
    ASSERT_EQ(asset.actionMaps().size(), 2u);
    EXPECT_EQ(asset.actionMaps()[0]->name(), "GamePlay");
    EXPECT_EQ(asset.actionMaps()[1]->name(), "UI");

    // These two run on across the maps and do not restart: the first UI action is compared with
    // row 11 and the first UI binding with row 39, counted from zero.
    std::size_t action = 0;
    std::size_t binding = 0;
    std::set<std::string> ids;
    std::size_t idCount = 0;
    // Collects the identifiers of maps, actions and bindings together. The set drops a repeated
    // one while the counter does not, so the two sizes differ as soon as any identifier occurs
    // twice, even between entries of different kinds.
    auto addId = [&](const std::string& id, const std::string& what) {
        EXPECT_FALSE(id.empty()) << what;
        ids.insert(id);
        ++idCount;
    };
    for (const InputActionMap* map : asset.actionMaps()) {
        addId(map->id(), map->name());
        for (const InputAction* a : map->actions()) {
            // Stops the test before the table is read past its end. The opposite case, too few
            // actions, leaves the index short and is caught by the check after the loops.
            ASSERT_LT(action, std::size(kActions)) << "more actions than designed: " << describe(*map, *a);
            EXPECT_EQ(describe(*map, *a), describe(kActions[action])) << "action " << action;
            addId(a->id(), a->name());
            ++action;
        }
        // Restarts at 1 in each map to match the numbers beside the rows of kBindings, so a
        // message such as "UI binding 25" leads straight to its row.
        int place = 1;
        for (const InputBinding& b : map->bindings()) {
            ASSERT_LT(binding, std::size(kBindings)) << "more bindings than designed: " << describe(*map, b);
            EXPECT_EQ(describe(*map, b), describe(kBindings[binding])) << map->name() << " binding " << place;
            // No binding has interactions or processors of its own. The one "Hold" belongs to the
            // Interact action, and finding it on a binding instead would fail here.
            EXPECT_EQ(b.interactions, "") << map->name() << " binding " << place;
            EXPECT_EQ(b.processors, "") << map->name() << " binding " << place;
            addId(b.id, map->name() + " binding " + std::to_string(place));
            ++binding;
            ++place;
        }
    }
    // Together with the guards inside the loops this makes the counts exact: those catch entries
    // beyond the tables, these catch rows that were not reached.
    EXPECT_EQ(action, std::size(kActions));
    EXPECT_EQ(binding, std::size(kBindings));
    // The asset's own list has to hold the bindings of both maps, 39 + 38, not just those of one.
    EXPECT_EQ(asset.bindings().size(), std::size(kBindings));
    // With the tables matched in full this covers 100 identifiers: 2 maps, 21 actions and 77
    // bindings.
    EXPECT_EQ(ids.size(), idCount) << "identifiers are not all distinct";

    const auto schemes = asset.controlSchemes();
    // Equal sizes are required before the loop, since it uses one index for both the schemes and
    // the table.
    ASSERT_EQ(schemes.size(), std::size(kSchemes));
    for (std::size_t i = 0; i < schemes.size(); ++i) {
        const SchemeRow& want = kSchemes[i];
        EXPECT_EQ(schemes[i].name, want.name) << "scheme " << i;
        EXPECT_EQ(schemes[i].bindingGroup, want.bindingGroup) << "scheme " << i;
        // Both sides become lists of text, so one comparison checks the number of devices, their
        // order, their paths and their flags, and a failure prints the two lists.
        std::vector<std::string> have, expected;
        for (const auto& d : schemes[i].deviceRequirements) have.push_back(describe(d));
        for (const DeviceRow& d : want.devices) expected.push_back(describe(d));
        EXPECT_EQ(have, expected) << want.name;
    }
}
