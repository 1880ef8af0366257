#pragma once

#include "engine/render/SpriteRenderer.h"
#include "engine/scene/World.h"

namespace kinesis::burger {

// The conveyor on the desk: its picture scrolls while a served burger rides out.
class Transformer : public engine::Component {
public:
    engine::Ref<engine::SpriteRenderer> spriteRenderer;  // fetched from the same object
    float Speed = 0.5f;                                  // texture widths per second
    bool isTransforming = false;

    void onCreate() override;
    void onUpdate() override { Transform(); }
    void Transform();
};

}  // namespace kinesis::burger
