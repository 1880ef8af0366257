/*
 * Turns one button into two independent readings: how long it is held and how often it is pressed
 * in quick succession. The press and release handlers just record flags, times and the click
 * count; onUpdate acts on them, first serving or discarding, then moving the pan. Holding turns
 * the pan one way, the release flings it the other way, and a recovery phase stops it and rotates
 * it back to level. MaxTimeInterval is both the longest gap between quick presses and the delay
 * before a hold starts to tilt.
 */
#include "Y1PlayerControllor.h"

#include <stdexcept>
#include <string>

#include "Bread/Bottom/Y1DeleteHumburger.h"
#include "Bread/Bottom/Y1DeliverFood.h"
#include "Camera/ShakeCamera.h"
#include "Y1GenerateBottum.h"
#include "Y1StrengthSlider.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"

namespace kinesis::burger {

using namespace engine;

void Y1PlayerControllor::onCreate() {
    rb = getComponent<Rigidbody2D>();
    audioSource = getComponent<AudioSource>();
    if (!rb) log::warning("Y1PlayerControllor: the pan has no rigid body; it will not tilt");
    if (!audioSource) log::warning("Y1PlayerControllor: the pan has no audio source for the serve sound");
    try {
        // If this fails, kinesis stays null and the enable and disable hooks skip it; press() and
        // release() can still drive the pan.
        kinesis = std::make_unique<Kinesis_Actions>();
        kinesis->GamePlay().Y_1pan().started.subscribe(this, &Y1PlayerControllor::PanStartCharge);
        kinesis->GamePlay().Y_1pan().cancelled.subscribe(this, &Y1PlayerControllor::PanEndCharge);
    } catch (const std::exception& e) {
        log::error(std::string("Y1PlayerControllor: the action set could not be built: ") + e.what());
        kinesis.reset();
    }
    timeCounter = MaxTimeInterval;
    ChargeTime = MaxChargeTime;
    world().setTargetFrameRate(60);
}

void Y1PlayerControllor::onEnable() {
    if (kinesis) kinesis->Enable();
}

void Y1PlayerControllor::onDisable() {
    if (kinesis) kinesis->Disable();
}

void Y1PlayerControllor::onUpdate() {
    CheckClickCount();
    PanControl(StartCharge, EndCharge);
}

void Y1PlayerControllor::PanStartCharge(const Kinesis_Actions::CallbackContext&) {
    press();
}

void Y1PlayerControllor::PanEndCharge(const Kinesis_Actions::CallbackContext&) {
    release();
}

void Y1PlayerControllor::press() {
    StartCharge = true;
    _startChargeTime = time().time;
    DoubleClickControl(_lastStartChargeTime, _startChargeTime);
}

void Y1PlayerControllor::release() {
    StartCharge = false;
    EndCharge = true;
    if (Y1StrengthSlider* s = strengthSlider.get()) s->showSlider = false;
    _endChargeTime = time().time;
}

void Y1PlayerControllor::DoubleClickControl(float& LastStartTime, float& StartTime) {
    // The count rests at 1, so a lone press leaves it there. Presses at 1.00, 1.20 and 1.40 raise
    // it to 2 and then 3, as each gap is below 0.25.
    if (StartTime - LastStartTime < MaxTimeInterval) ++_clickCount;
    LastStartTime = time().time;
}

bool Y1PlayerControllor::held() const {
    const Y1GenerateBottum* g = generateBottum.get();
    return g != nullptr && g->StopGenerateFood;
}

GameObject* Y1PlayerControllor::usableBun(const char* action) const {
    GameObject* bun = NewBreadBottom.get();
    if (bun == nullptr || bun->destroyPending()) {
        log::info(std::string("Y1PlayerControllor: no bun to ") + action);
        return nullptr;
    }
    const auto sink = bun->getComponent<Y1DeleteHumburger>();
    const auto serve = bun->getComponent<Y1DeliverFood>();
    // A sinking or already served bun takes no second serve or discard.
    if ((sink && sink->sinking()) || (serve && serve->delivering())) {
        log::info(std::string("Y1PlayerControllor: the current bun is already leaving; nothing to ") +
                  action);
        return nullptr;
    }
    return bun;
}

void Y1PlayerControllor::CheckClickCount() {
    if (_clickCount == 3) {
        // Returning without a reset keeps the count, so the request is acted on once the next bun
        // is in place.
        if (held()) return;
        if (GameObject* bun = usableBun("discard")) {
            if (auto d = bun->getComponent<Y1DeleteHumburger>()) {
                d->DeleteHumburger();
            } else {
                log::warning("Y1PlayerControllor: the bun has no discard component");
            }
        }
        _clickCount = 1;
    } else if (_clickCount == 2) {
        if (held()) return;
        // Count 2 lasts for several frames, so the handle guards against starting a second check.
        if (!doubleCheck_) doubleCheck_ = startRoutine(DoubbleCheck());
    } else if (_clickCount > 3 && !held()) {
        // Quick presses made while serving was held back: start counting afresh.
        _clickCount = 1;
    }
}

Routine Y1PlayerControllor::DoubbleCheck() {
    co_await waitSeconds(MaxTimeInterval);
    // A serve has to wait out the interval because a third press may still turn it into a discard;
    // that press moves the count off 2 and nothing is served.
    if (_clickCount == 2) {
        // Looked up after the wait, as the bun may have left in the meantime.
        if (GameObject* bun = usableBun("serve")) {
            if (auto d = bun->getComponent<Y1DeliverFood>()) {
                d->Deliver();
                if (AudioSource* s = audioSource.get()) s->play();
                if (ShakeCamera* cam = shakeCamera.get()) cam->ScaleDown();
            } else {
                log::warning("Y1PlayerControllor: the bun has no serve component");
            }
        }
    }
    _clickCount = 1;
}

float Y1PlayerControllor::angularVelocity() const {
    const Rigidbody2D* body = rb.get();
    return body != nullptr ? body->angularVelocity() : 0.0f;
}

void Y1PlayerControllor::setAngularVelocity(float degreesPerSecond) {
    if (Rigidbody2D* body = rb.get()) body->setAngularVelocity(degreesPerSecond);
}

void Y1PlayerControllor::PanControl(bool& startcharge, bool& endcharge) {
    if (startcharge && !endcharge) {
        inCharging();
    } else if (endcharge && !startcharge) {
        // Must be read before ChargeTime is refilled below. A 0.5 second hold gives strength 0.5
        // and a fling of 160 degrees per second; a hold past the limit, 0.25 + 0.6 seconds, gives
        // a fixed 1.2 and 384.
        const float strength = ChargeTime < 0.0f ? 2.0f * MaxChargeTime : _endChargeTime - _startChargeTime;
        _chargeTime = strength;
        ChargeTime = MaxChargeTime;
        timeCounter = MaxTimeInterval;
        setAngularVelocity(SpeedMultiplier * strength);
        _panRecover = true;
        // Cleared through the reference to EndCharge, so one release flings once.
        endcharge = false;
    } else {
        isCharging = false;
        if (_panRecover) {
            // Strength also sets how long the fling lasts: 1.2 drains in 0.3 seconds, 0.5 in
            // 0.125. A new press suspends the draining, and its release sets a fresh value.
            _chargeTime -= 4.0f * time().deltaTime;
            if (_chargeTime <= 0.0f) {
                setAngularVelocity(0.0f);
                _endChargeTime = 0.0f;
                _chargeTime = 0.0f;
                _startChargeTime = 0.0f;
                startRoutine(PanRecover());
                _panRecover = false;
            }
        }
    }
}

void Y1PlayerControllor::inCharging() {
    const float dt = time().deltaTime;
    timeCounter -= dt;
    // Short clicks end within this delay and so do not tilt the pan or show the bar.
    if (timeCounter > 0.0f) return;
    ChargeTime -= dt;
    // The negative value is kept until the release, where it marks a full charge.
    if (ChargeTime < 0.0f) {
        setAngularVelocity(0.0f);
        return;
    }
    // Subtracting makes the tilt run against the positive velocity of the fling.
    setAngularVelocity(angularVelocity() - chargeSpeed * dt);
    isCharging = true;
    if (Y1StrengthSlider* s = strengthSlider.get()) s->showSlider = true;
}

Routine Y1PlayerControllor::PanRecover() {
    tween::rotateLocal(object(), {0, 0, 0}, _panRecoverTime);
    // Makes this a coroutine although it waits for nothing; the tween goes on by itself.
    co_return;
}

}  // namespace kinesis::burger
