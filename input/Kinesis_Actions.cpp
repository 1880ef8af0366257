/*
 * Builds the action set from the embedded JSON, caches pointers to its maps and actions, and
 * connects callback objects to those actions. Each map has its own registry in the wrapper; the
 * views hold only a pointer to that wrapper, so every copy of a view works on the same registry.
 * Adding an object registers it and subscribes its methods, removing it undoes both, and setting
 * one replaces whatever was registered. Control schemes are found by name on first use and by
 * remembered position afterwards.
 */
#include "Kinesis_Actions.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "Kinesis_ActionsJson.h"

namespace kinesis {

namespace {

// Hooks one method to all three phases, so a handler runs for started, performed and cancelled
// alike. The template serves both callback interfaces.
template <class I>
void subscribe(engine::InputAction& action, I* instance,
               void (I::*method)(const engine::InputAction::CallbackContext&)) {
    action.started.subscribe(instance, method);
    action.performed.subscribe(instance, method);
    action.cancelled.subscribe(instance, method);
}

// Mirror of subscribe(): it has to name the same object, method and three phases, or a
// subscription would outlive the object's registration.
template <class I>
void unsubscribe(engine::InputAction& action, I* instance,
                 void (I::*method)(const engine::InputAction::CallbackContext&)) {
    action.started.unsubscribe(instance, method);
    action.performed.unsubscribe(instance, method);
    action.cancelled.unsubscribe(instance, method);
}

}  // namespace

Kinesis_Actions::Kinesis_Actions() {
    // This comes first because every pointer below is looked up in this set. They are plain
    // pointers that own nothing.
    asset_ = engine::InputActionAsset::fromJson(kinesisActionsJson());

    m_GamePlay = asset_->findActionMap("GamePlay", true);
    m_GamePlay_Move = m_GamePlay->FindAction("Move", true);
    m_GamePlay_Look = m_GamePlay->FindAction("Look", true);
    m_GamePlay_Attack = m_GamePlay->FindAction("Attack", true);
    m_GamePlay_Interact = m_GamePlay->FindAction("Interact", true);
    m_GamePlay_Crouch = m_GamePlay->FindAction("Crouch", true);
    m_GamePlay_Jump = m_GamePlay->FindAction("Jump", true);
    m_GamePlay_Previous = m_GamePlay->FindAction("Previous", true);
    m_GamePlay_Next = m_GamePlay->FindAction("Next", true);
    m_GamePlay_Sprint = m_GamePlay->FindAction("Sprint", true);
    m_GamePlay_Y_1pan = m_GamePlay->FindAction("Y_1pan", true);
    // Both maps have an action called Click, so actions are looked up in their map and not in the
    // whole set.
    m_GamePlay_Click = m_GamePlay->FindAction("Click", true);

    m_UI = asset_->findActionMap("UI", true);
    m_UI_Navigate = m_UI->FindAction("Navigate", true);
    m_UI_Submit = m_UI->FindAction("Submit", true);
    m_UI_Cancel = m_UI->FindAction("Cancel", true);
    m_UI_Point = m_UI->FindAction("Point", true);
    m_UI_Click = m_UI->FindAction("Click", true);
    m_UI_RightClick = m_UI->FindAction("RightClick", true);
    m_UI_MiddleClick = m_UI->FindAction("MiddleClick", true);
    m_UI_ScrollWheel = m_UI->FindAction("ScrollWheel", true);
    m_UI_TrackedDevicePosition = m_UI->FindAction("TrackedDevicePosition", true);
    m_UI_TrackedDeviceOrientation = m_UI->FindAction("TrackedDeviceOrientation", true);
}

// destroy() is called outright because releasing asset_ would end the set only if no one else
// shared it. After Dispose() this is a second call on the same set.
Kinesis_Actions::~Kinesis_Actions() {
    asset_->destroy();
}

// Leaves asset_ pointing at the set, which the destructor still dereferences.
void Kinesis_Actions::Dispose() {
    asset_->destroy();
}

// The caller passes one of the mutable index members by reference, which is how a const method can
// remember the position. If "Gamepad" is found at position 1, for example, later calls skip the
// search and read element 1. The name is not compared again, so this relies on the schemes keeping
// their order.
engine::InputControlScheme Kinesis_Actions::scheme(int& index, std::string_view name) const {
    if (index == -1) index = asset_->findControlSchemeIndex(name);
    const auto schemes = asset_->controlSchemes();
    // Covers a name that was not found as well as a remembered position that is past the end of
    // the current list.
    if (index < 0 || static_cast<std::size_t>(index) >= schemes.size()) {
        throw std::out_of_range("no control scheme \"" + std::string(name) + "\" in the action set");
    }
    return schemes[static_cast<std::size_t>(index)];
}

// The text has to equal the scheme's name in the JSON, ampersand included; the member index
// belongs to this name alone.
engine::InputControlScheme Kinesis_Actions::KeyboardMouseScheme() const {
    return scheme(m_KeyboardMouseSchemeIndex, "Keyboard&Mouse");
}
engine::InputControlScheme Kinesis_Actions::GamepadScheme() const {
    return scheme(m_GamepadSchemeIndex, "Gamepad");
}
engine::InputControlScheme Kinesis_Actions::TouchScheme() const {
    return scheme(m_TouchSchemeIndex, "Touch");
}
engine::InputControlScheme Kinesis_Actions::JoystickScheme() const {
    return scheme(m_JoystickSchemeIndex, "Joystick");
}
engine::InputControlScheme Kinesis_Actions::XRScheme() const {
    return scheme(m_XRSchemeIndex, "XR");
}

// ---- GamePlay callbacks ----

void Kinesis_Actions::GamePlayActions::AddCallbacks(IGamePlayActions* instance) const {
    auto& registry = m_Wrapper->m_GamePlayActionsCallbackInterfaces;
    // A second registration of the same object would subscribe its methods twice, and each phase
    // would then reach it twice.
    if (instance == nullptr || std::find(registry.begin(), registry.end(), instance) != registry.end())
        return;
    registry.push_back(instance);
    // This list and the one in UnregisterCallbacks() have to name the same pairs: a new action
    // needs a line in both.
    subscribe(Move(), instance, &IGamePlayActions::OnMove);
    subscribe(Look(), instance, &IGamePlayActions::OnLook);
    subscribe(Attack(), instance, &IGamePlayActions::OnAttack);
    subscribe(Interact(), instance, &IGamePlayActions::OnInteract);
    subscribe(Crouch(), instance, &IGamePlayActions::OnCrouch);
    subscribe(Jump(), instance, &IGamePlayActions::OnJump);
    subscribe(Previous(), instance, &IGamePlayActions::OnPrevious);
    subscribe(Next(), instance, &IGamePlayActions::OnNext);
    subscribe(Sprint(), instance, &IGamePlayActions::OnSprint);
    subscribe(Y_1pan(), instance, &IGamePlayActions::OnY_1pan);
    subscribe(Click(), instance, &IGamePlayActions::OnClick);
}

// Leaves the registry alone, which lets SetCallbacks() call it while looping over that registry.
void Kinesis_Actions::GamePlayActions::UnregisterCallbacks(IGamePlayActions* instance) const {
    unsubscribe(Move(), instance, &IGamePlayActions::OnMove);
    unsubscribe(Look(), instance, &IGamePlayActions::OnLook);
    unsubscribe(Attack(), instance, &IGamePlayActions::OnAttack);
    unsubscribe(Interact(), instance, &IGamePlayActions::OnInteract);
    unsubscribe(Crouch(), instance, &IGamePlayActions::OnCrouch);
    unsubscribe(Jump(), instance, &IGamePlayActions::OnJump);
    unsubscribe(Previous(), instance, &IGamePlayActions::OnPrevious);
    unsubscribe(Next(), instance, &IGamePlayActions::OnNext);
    unsubscribe(Sprint(), instance, &IGamePlayActions::OnSprint);
    unsubscribe(Y_1pan(), instance, &IGamePlayActions::OnY_1pan);
    unsubscribe(Click(), instance, &IGamePlayActions::OnClick);
}

void Kinesis_Actions::GamePlayActions::RemoveCallbacks(IGamePlayActions* instance) const {
    auto& registry = m_Wrapper->m_GamePlayActionsCallbackInterfaces;
    const auto it = std::find(registry.begin(), registry.end(), instance);
    // An object that was never registered is left as it is, even if it subscribed to some action
    // by itself.
    if (instance == nullptr || it == registry.end()) return;
    registry.erase(it);
    UnregisterCallbacks(instance);
}

// With A and B registered, setting B unsubscribes both, empties the registry and then adds B
// afresh. Without the clear(), AddCallbacks() would still find B registered and return without
// subscribing it. Null stops after the clearing, so no object remains.
void Kinesis_Actions::GamePlayActions::SetCallbacks(IGamePlayActions* instance) const {
    auto& registry = m_Wrapper->m_GamePlayActionsCallbackInterfaces;
    for (IGamePlayActions* item : registry) UnregisterCallbacks(item);
    registry.clear();
    AddCallbacks(instance);
}

// ---- UI callbacks ----

void Kinesis_Actions::UIActions::AddCallbacks(IUIActions* instance) const {
    // Separate from the GamePlay registry, so an object that implements both interfaces is added
    // to and removed from each map independently.
    auto& registry = m_Wrapper->m_UIActionsCallbackInterfaces;
    if (instance == nullptr || std::find(registry.begin(), registry.end(), instance) != registry.end())
        return;
    registry.push_back(instance);
    subscribe(Navigate(), instance, &IUIActions::OnNavigate);
    subscribe(Submit(), instance, &IUIActions::OnSubmit);
    subscribe(Cancel(), instance, &IUIActions::OnCancel);
    subscribe(Point(), instance, &IUIActions::OnPoint);
    // Here Click() is the view's own method and yields the UI map's action, not the GamePlay one
    // of the same name.
    subscribe(Click(), instance, &IUIActions::OnClick);
    subscribe(RightClick(), instance, &IUIActions::OnRightClick);
    subscribe(MiddleClick(), instance, &IUIActions::OnMiddleClick);
    subscribe(ScrollWheel(), instance, &IUIActions::OnScrollWheel);
    subscribe(TrackedDevicePosition(), instance, &IUIActions::OnTrackedDevicePosition);
    subscribe(TrackedDeviceOrientation(), instance, &IUIActions::OnTrackedDeviceOrientation);
}

// Has to match the ten subscriptions made in AddCallbacks(), pair by pair.
void Kinesis_Actions::UIActions::UnregisterCallbacks(IUIActions* instance) const {
    unsubscribe(Navigate(), instance, &IUIActions::OnNavigate);
    unsubscribe(Submit(), instance, &IUIActions::OnSubmit);
    unsubscribe(Cancel(), instance, &IUIActions::OnCancel);
    unsubscribe(Point(), instance, &IUIActions::OnPoint);
    unsubscribe(Click(), instance, &IUIActions::OnClick);
    unsubscribe(RightClick(), instance, &IUIActions::OnRightClick);
    unsubscribe(MiddleClick(), instance, &IUIActions::OnMiddleClick);
    unsubscribe(ScrollWheel(), instance, &IUIActions::OnScrollWheel);
    unsubscribe(TrackedDevicePosition(), instance, &IUIActions::OnTrackedDevicePosition);
    unsubscribe(TrackedDeviceOrientation(), instance, &IUIActions::OnTrackedDeviceOrientation);
}

void Kinesis_Actions::UIActions::RemoveCallbacks(IUIActions* instance) const {
    auto& registry = m_Wrapper->m_UIActionsCallbackInterfaces;
    const auto it = std::find(registry.begin(), registry.end(), instance);
    if (instance == nullptr || it == registry.end()) return;
    // The iterator is used before anything else can change the vector; the unsubscribing below
    // needs only the pointer.
    registry.erase(it);
    UnregisterCallbacks(instance);
}

void Kinesis_Actions::UIActions::SetCallbacks(IUIActions* instance) const {
    auto& registry = m_Wrapper->m_UIActionsCallbackInterfaces;
    // Unsubscribing goes by the registered objects, so a handler that another object attached
    // directly to a UI action stays in place.
    for (IUIActions* item : registry) UnregisterCallbacks(item);
    registry.clear();
    AddCallbacks(instance);
}

}  // namespace kinesis
