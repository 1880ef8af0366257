#pragma once

#include <memory>

#include "JumpTime.h"
#include "Kinesis_Actions.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/World.h"

namespace kinesis::rocks {

// The jumping player: moves sideways with Move, jumps with Jump while jumps
// are left, and gets its jumps back whenever it touches a rock.
class PlayerControllor : public engine::Component {
public:
    // Scene: the jump counter.
    engine::Ref<JumpTime> jumpTime;
    // This player's own action set, made when the object is created. It ends
    // with the component, together with the handler subscribed to it.
    std::unique_ptr<Kinesis_Actions> kinesis;
    // The body of this object, fetched when the object is created.
    engine::Ref<engine::Rigidbody2D> rb;
    // Scene: sideways speed at full deflection (units per second) and the size of one jump's impulse.
    float moveSpeed = 0.0f;
    float jumpForce = 0.0f;
    // Scene: read by nothing.
    engine::LayerMask RockLayer;
    // The value of Move read in the latest frame.
    engine::Vec2 Direciton;

    PlayerControllor() = default;
    // A clone makes its own action set when it is created.
    PlayerControllor(const PlayerControllor& other);

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onStart() override;
    void onUpdate() override { HorizentalMove(); }
    void onTriggerBegin(engine::Collider2D& other) override;

private:
    void HorizentalMove();
    void Jump(const Kinesis_Actions::CallbackContext& context);

    bool warnedNoCounter_ = false;
    bool warnedNoBody_ = false;
};

}  // namespace kinesis::rocks
