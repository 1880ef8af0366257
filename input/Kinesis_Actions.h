#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/input/InputActionAsset.h"

namespace kinesis {

// The game's typed handle on its input action set. Each construction builds
// a new, disabled set from the description carried in the program, looks up
// its maps and actions once, and keeps them. The views GamePlay() and UI()
// give typed access to the actions of each map; the collection operations
// pass straight to the set.
//
// The wrapper owns its set: Dispose() destroys it, and so does the wrapper's
// own end, so a set never outlives the handlers its owner subscribed.
class Kinesis_Actions final : public engine::InputActionCollection {
public:
    using CallbackContext = engine::InputAction::CallbackContext;

    // Callback objects for a whole map: one method per action, called for
    // its started, performed and cancelled phases. A registered object must
    // be removed before it dies.
    class IGamePlayActions {
    public:
        virtual ~IGamePlayActions() = default;
        virtual void OnMove(const CallbackContext& context) = 0;
        virtual void OnLook(const CallbackContext& context) = 0;
        virtual void OnAttack(const CallbackContext& context) = 0;
        virtual void OnInteract(const CallbackContext& context) = 0;
        virtual void OnCrouch(const CallbackContext& context) = 0;
        virtual void OnJump(const CallbackContext& context) = 0;
        virtual void OnPrevious(const CallbackContext& context) = 0;
        virtual void OnNext(const CallbackContext& context) = 0;
        virtual void OnSprint(const CallbackContext& context) = 0;
        virtual void OnY_1pan(const CallbackContext& context) = 0;
        virtual void OnClick(const CallbackContext& context) = 0;
    };

    class IUIActions {
    public:
        virtual ~IUIActions() = default;
        virtual void OnNavigate(const CallbackContext& context) = 0;
        virtual void OnSubmit(const CallbackContext& context) = 0;
        virtual void OnCancel(const CallbackContext& context) = 0;
        virtual void OnPoint(const CallbackContext& context) = 0;
        virtual void OnClick(const CallbackContext& context) = 0;
        virtual void OnRightClick(const CallbackContext& context) = 0;
        virtual void OnMiddleClick(const CallbackContext& context) = 0;
        virtual void OnScrollWheel(const CallbackContext& context) = 0;
        virtual void OnTrackedDevicePosition(const CallbackContext& context) = 0;
        virtual void OnTrackedDeviceOrientation(const CallbackContext& context) = 0;
    };

    // A view of the GamePlay map: one pointer, free to copy.
    class GamePlayActions final {
    public:
        explicit GamePlayActions(Kinesis_Actions& wrapper) : m_Wrapper(&wrapper) {}

        engine::InputAction& Move() const { return *m_Wrapper->m_GamePlay_Move; }
        engine::InputAction& Look() const { return *m_Wrapper->m_GamePlay_Look; }
        engine::InputAction& Attack() const { return *m_Wrapper->m_GamePlay_Attack; }
        engine::InputAction& Interact() const { return *m_Wrapper->m_GamePlay_Interact; }
        engine::InputAction& Crouch() const { return *m_Wrapper->m_GamePlay_Crouch; }
        engine::InputAction& Jump() const { return *m_Wrapper->m_GamePlay_Jump; }
        engine::InputAction& Previous() const { return *m_Wrapper->m_GamePlay_Previous; }
        engine::InputAction& Next() const { return *m_Wrapper->m_GamePlay_Next; }
        engine::InputAction& Sprint() const { return *m_Wrapper->m_GamePlay_Sprint; }
        engine::InputAction& Y_1pan() const { return *m_Wrapper->m_GamePlay_Y_1pan; }
        engine::InputAction& Click() const { return *m_Wrapper->m_GamePlay_Click; }

        engine::InputActionMap& Get() const { return *m_Wrapper->m_GamePlay; }
        operator engine::InputActionMap&() const { return Get(); }  // implicit, as Get()
        void Enable() const { Get().Enable(); }
        void Disable() const { Get().Disable(); }
        bool enabled() const { return Get().enabled(); }

        // Registers the object and subscribes its eleven methods to the
        // three phases of their actions; none, or an object already
        // registered, changes nothing.
        void AddCallbacks(IGamePlayActions* instance) const;
        // Unregisters the object and removes its subscriptions, if it was registered.
        void RemoveCallbacks(IGamePlayActions* instance) const;
        // Makes the object the only registered one (none: no object).
        void SetCallbacks(IGamePlayActions* instance) const;

    private:
        void UnregisterCallbacks(IGamePlayActions* instance) const;
        Kinesis_Actions* m_Wrapper;
    };

    // A view of the UI map, the twin of GamePlayActions.
    class UIActions final {
    public:
        explicit UIActions(Kinesis_Actions& wrapper) : m_Wrapper(&wrapper) {}

        engine::InputAction& Navigate() const { return *m_Wrapper->m_UI_Navigate; }
        engine::InputAction& Submit() const { return *m_Wrapper->m_UI_Submit; }
        engine::InputAction& Cancel() const { return *m_Wrapper->m_UI_Cancel; }
        engine::InputAction& Point() const { return *m_Wrapper->m_UI_Point; }
        engine::InputAction& Click() const { return *m_Wrapper->m_UI_Click; }
        engine::InputAction& RightClick() const { return *m_Wrapper->m_UI_RightClick; }
        engine::InputAction& MiddleClick() const { return *m_Wrapper->m_UI_MiddleClick; }
        engine::InputAction& ScrollWheel() const { return *m_Wrapper->m_UI_ScrollWheel; }
        engine::InputAction& TrackedDevicePosition() const { return *m_Wrapper->m_UI_TrackedDevicePosition; }
        engine::InputAction& TrackedDeviceOrientation() const {
            return *m_Wrapper->m_UI_TrackedDeviceOrientation;
        }

        engine::InputActionMap& Get() const { return *m_Wrapper->m_UI; }
        operator engine::InputActionMap&() const { return Get(); }  // implicit, as Get()
        void Enable() const { Get().Enable(); }
        void Disable() const { Get().Disable(); }
        bool enabled() const { return Get().enabled(); }

        void AddCallbacks(IUIActions* instance) const;
        void RemoveCallbacks(IUIActions* instance) const;
        void SetCallbacks(IUIActions* instance) const;

    private:
        void UnregisterCallbacks(IUIActions* instance) const;
        Kinesis_Actions* m_Wrapper;
    };

    // Builds the set; a map or action missing from the description throws
    // the service's std::invalid_argument and no wrapper comes into being.
    Kinesis_Actions();
    ~Kinesis_Actions() override;
    Kinesis_Actions(const Kinesis_Actions&) = delete;
    Kinesis_Actions& operator=(const Kinesis_Actions&) = delete;

    engine::InputActionAsset& asset() const { return *asset_; }
    // Destroys the set; the cached maps and actions, the registries and the
    // scheme indices stay as they are, and the wrapper is not used afterwards.
    void Dispose();

    std::span<const engine::InputBinding> bindings() const override { return asset_->bindings(); }
    engine::InputAction* FindAction(std::string_view actionNameOrId,
                                    bool throwIfNotFound = false) const override {
        return asset_->FindAction(actionNameOrId, throwIfNotFound);
    }
    int FindBinding(const engine::InputBinding& bindingMask, engine::InputAction*& action) const override {
        return asset_->FindBinding(bindingMask, action);
    }
    std::optional<engine::InputBinding> bindingMask() const override { return asset_->bindingMask(); }
    void setBindingMask(std::optional<engine::InputBinding> mask) override {
        asset_->setBindingMask(std::move(mask));
    }
    std::optional<std::vector<engine::InputDevicePtr>> devices() const override { return asset_->devices(); }
    void setDevices(std::optional<std::vector<engine::InputDevicePtr>> devices) override {
        asset_->setDevices(std::move(devices));
    }
    std::span<const engine::InputControlScheme> controlSchemes() const override {
        return asset_->controlSchemes();
    }
    bool Contains(const engine::InputAction* action) const override { return asset_->Contains(action); }
    void Enable() override { asset_->Enable(); }
    void Disable() override { asset_->Disable(); }
    std::span<engine::InputAction* const> GetEnumerator() const override { return asset_->GetEnumerator(); }

    GamePlayActions GamePlay() { return GamePlayActions(*this); }
    UIActions UI() { return UIActions(*this); }

    // The scheme of that name, looked up on first use; std::out_of_range
    // when the set has no such scheme (looked up again on the next read).
    engine::InputControlScheme KeyboardMouseScheme() const;
    engine::InputControlScheme GamepadScheme() const;
    engine::InputControlScheme TouchScheme() const;
    engine::InputControlScheme JoystickScheme() const;
    engine::InputControlScheme XRScheme() const;

private:
    engine::InputControlScheme scheme(int& index, std::string_view name) const;

    std::shared_ptr<engine::InputActionAsset> asset_;
    // GamePlay
    engine::InputActionMap* m_GamePlay = nullptr;
    std::vector<IGamePlayActions*> m_GamePlayActionsCallbackInterfaces;
    engine::InputAction* m_GamePlay_Move = nullptr;
    engine::InputAction* m_GamePlay_Look = nullptr;
    engine::InputAction* m_GamePlay_Attack = nullptr;
    engine::InputAction* m_GamePlay_Interact = nullptr;
    engine::InputAction* m_GamePlay_Crouch = nullptr;
    engine::InputAction* m_GamePlay_Jump = nullptr;
    engine::InputAction* m_GamePlay_Previous = nullptr;
    engine::InputAction* m_GamePlay_Next = nullptr;
    engine::InputAction* m_GamePlay_Sprint = nullptr;
    engine::InputAction* m_GamePlay_Y_1pan = nullptr;
    engine::InputAction* m_GamePlay_Click = nullptr;
    // UI
    engine::InputActionMap* m_UI = nullptr;
    std::vector<IUIActions*> m_UIActionsCallbackInterfaces;
    engine::InputAction* m_UI_Navigate = nullptr;
    engine::InputAction* m_UI_Submit = nullptr;
    engine::InputAction* m_UI_Cancel = nullptr;
    engine::InputAction* m_UI_Point = nullptr;
    engine::InputAction* m_UI_Click = nullptr;
    engine::InputAction* m_UI_RightClick = nullptr;
    engine::InputAction* m_UI_MiddleClick = nullptr;
    engine::InputAction* m_UI_ScrollWheel = nullptr;
    engine::InputAction* m_UI_TrackedDevicePosition = nullptr;
    engine::InputAction* m_UI_TrackedDeviceOrientation = nullptr;
    // Positions in the scheme list; -1 until looked up (and while not found).
    mutable int m_KeyboardMouseSchemeIndex = -1;
    mutable int m_GamepadSchemeIndex = -1;
    mutable int m_TouchSchemeIndex = -1;
    mutable int m_JoystickSchemeIndex = -1;
    mutable int m_XRSchemeIndex = -1;
};

}  // namespace kinesis
