#pragma once

#include "engine/input/InputControl.h"
#include "engine/scene/World.h"

namespace kinesis::rocks {

// A pad drawn on the screen for touch play: a virtual gamepad in the input
// service whose left stick and south button the on-screen buttons set, so the
// player's Move and Jump actions see touches through their pad bindings.
class OnScreenPad : public engine::Component {
public:
    enum class Part { Left, Right, Jump };

    // The virtual pad's usage, which tells it from real pads.
    static constexpr const char* kUsage = "OnScreen";

    void onCreate() override;
    void onDisable() override;
    void onDestroy() override;

    void press(Part part);
    void release(Part part);
    bool held(Part part) const;

    const engine::InputDevicePtr& device() const { return device_; }

private:
    void sendStick();

    engine::InputDevicePtr device_;
    engine::InputControl* stick_ = nullptr;
    engine::InputControl* button_ = nullptr;
    bool left_ = false;
    bool right_ = false;
    bool jump_ = false;
};

}  // namespace kinesis::rocks
