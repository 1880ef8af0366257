/*
 * Moves the player sideways by writing its position each frame, and turns the Jump action into an
 * upward impulse while the counter behind jumpTime has jumps left. Creation builds the action set
 * and looks up the body, enabling and disabling switch the set, and the start hook subscribes the
 * jump handler. Touching a collider tagged Rock refills the counter. Where the action set, counter
 * or body is absent, the step that needs it does nothing.
 */
#include "PlayerControllor.h"

#include <exception>
#include <string>

#include "SceneValue.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"

namespace kinesis::rocks {

// The action set is a unique_ptr and stays null in the copy, and the warned flags start at false,
// so a clone gives its own warnings.
PlayerControllor::PlayerControllor(const PlayerControllor& other)
    : Component(other),
      jumpTime(other.jumpTime),
      rb(other.rb),
      moveSpeed(other.moveSpeed),
      jumpForce(other.jumpForce),
      RockLayer(other.RockLayer),
      Direciton(other.Direciton) {}

void PlayerControllor::onCreate() {
    try {
        kinesis = std::make_unique<Kinesis_Actions>();
    } catch (const std::exception& e) {
        engine::log::error(std::string("PlayerControllor: the action set could not be built (") + e.what() +
                           "); the player reads no input");
    }
    rb = getComponent<engine::Rigidbody2D>();
    if (!rb)
        engine::log::warning("PlayerControllor: no Rigidbody2D on " + gameObject().name() +
                             "; jumps do nothing");
    // Positions and impulses that are not numbers would break the physics.
    moveSpeed = finiteOr(moveSpeed, 0.0f, "PlayerControllor.moveSpeed");
    jumpForce = finiteOr(jumpForce, 0.0f, "PlayerControllor.jumpForce");
    if (!jumpTime) engine::log::warning("PlayerControllor: jumpTime is not set; the player cannot jump");
}

void PlayerControllor::onEnable() {
    if (kinesis) kinesis->Enable();
}

void PlayerControllor::onDisable() {
    if (kinesis) kinesis->Disable();
}

void PlayerControllor::onStart() {
    if (kinesis) kinesis->GamePlay().Jump().started.subscribe(this, &PlayerControllor::Jump);
}

void PlayerControllor::HorizentalMove() {
    Direciton = kinesis ? kinesis->GamePlay().Move().readValue<engine::Vec2>() : engine::Vec2{};
    engine::GameObject& o = gameObject();
    engine::Vec3 p = o.position();
    // At deflection 1, speed 5 and a frame of 0.02 s, x grows by 0.1 units. Height is written back
    // as read.
    p.x += Direciton.x * moveSpeed * time().deltaTime;
    o.setPosition(p);
}

void PlayerControllor::Jump(const Kinesis_Actions::CallbackContext& /*context*/) {
    if (!jumpTime) {
        if (!warnedNoCounter_)
            engine::log::warning("PlayerControllor: jumpTime is not set; the jump is ignored");
        warnedNoCounter_ = true;
        return;
    }
    if (jumpTime->jumpTimes < 1) return;
    if (!rb) {
        if (!warnedNoBody_) engine::log::warning("PlayerControllor: no Rigidbody2D; the jump is ignored");
        warnedNoBody_ = true;
        return;
    }
    rb->addForce({0.0f, jumpForce}, engine::ForceMode2D::Impulse);
    // Spent only after the impulse, so a missing body costs no jump.
    jumpTime->jumpTimes -= 1;
}

void PlayerControllor::onTriggerBegin(engine::Collider2D& other) {
    if (!other.gameObject().compareTag("Rock")) return;
    if (!jumpTime) {
        if (!warnedNoCounter_)
            engine::log::warning("PlayerControllor: jumpTime is not set; the refill is ignored");
        warnedNoCounter_ = true;
        return;
    }
    // Set, not added to, so touching several rocks cannot exceed the maximum.
    jumpTime->jumpTimes = jumpTime->MaxJumpTimes;
}

}  // namespace kinesis::rocks
