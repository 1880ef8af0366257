#pragma once

#include "FoodType.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/scene/World.h"

namespace kinesis::burger {

class WaterSplash;
class ShakeCamera;

// On every ingredient: the feel of its first impacts. On food: a sound, a
// camera dip and a splash; on the pan: a sound and a steam cloud.
class FoodCollision : public engine::Component {
public:
    engine::Ref<engine::AudioSource> _audioSource;  // fetched from the same object
    engine::AudioClipPtr FoodContectSound;
    engine::LayerMask FoodLayer;
    engine::Ref<WaterSplash> waterSplash;
    FoodType type = FoodType::CHEESE;
    bool ifGenerateSplash = false;
    engine::Ref<ShakeCamera> shakeCamera;
    engine::AudioClipPtr FoodOnPanSound;
    engine::LayerMask PanLayer;
    engine::ObjectRef Steam;  // template of the steam effect
    bool ifGenerateSteam = false;

    void onCreate() override;
    void onCollisionBegin(const engine::Collision2D& collision) override;
};

}  // namespace kinesis::burger
