#pragma once

#include <cstdint>
#include <memory>

#include "Kinesis_Actions.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/World.h"

namespace kinesis::burger {

class Y1StrengthSlider;
class ShakeCamera;
class Y1GenerateBottum;

// The frying pan, driven by one button: hold to tilt, release to fling; two
// quick presses serve the current bun, three discard it.
class Y1PlayerControllor : public engine::Component {
public:
    std::unique_ptr<Kinesis_Actions> kinesis;  // the pan's own action set
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<engine::Rigidbody2D> rb;
    engine::Ref<Y1StrengthSlider> strengthSlider;
    engine::Ref<ShakeCamera> shakeCamera;
    float chargeSpeed = 240.0f;  // degrees per second per second while tilting
    float _startChargeTime = 0.0f;
    float _endChargeTime = 0.0f;
    float _chargeTime = 0.0f;
    float _lastStartChargeTime = 0.0f;
    std::int32_t _clickCount = 1;
    engine::ObjectRef NewBreadBottom;  // the current bun
    float MaxTimeInterval = 0.25f;
    float timeCounter = 0.0f;
    engine::Ref<Y1GenerateBottum> generateBottum;
    bool StartCharge = false;
    float MaxChargeTime = 0.6f;
    float ChargeTime = 0.0f;
    bool EndCharge = false;
    bool isCharging = false;
    float SpeedMultiplier = 320.0f;  // degrees per second per second of strength
    bool _panRecover = false;
    float _panRecoverTime = 0.35f;

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onUpdate() override;

    void PanStartCharge(const Kinesis_Actions::CallbackContext& context);
    void PanEndCharge(const Kinesis_Actions::CallbackContext& context);
    void DoubleClickControl(float& LastStartTime, float& StartTime);
    void CheckClickCount();
    void PanControl(bool& startcharge, bool& endcharge);

    // The press and release handlers without an input context (tests, on-screen controls).
    void press();
    void release();
    bool serveCheckPending() const { return static_cast<bool>(doubleCheck_); }

private:
    void inCharging();
    engine::Routine PanRecover();
    engine::Routine DoubbleCheck();
    bool held() const;
    // The current bun when it can still be served or discarded; null otherwise.
    engine::GameObject* usableBun(const char* action) const;
    void setAngularVelocity(float degreesPerSecond);
    float angularVelocity() const;

    engine::RoutineHandle doubleCheck_;
};

}  // namespace kinesis::burger
