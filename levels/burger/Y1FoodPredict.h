#pragma once

#include <vector>

#include "engine/render/Sprite.h"
#include "engine/scene/World.h"

namespace kinesis::burger {

class GenerateFoods;

// The preview of the next ingredient's kind.
class Y1FoodPredict : public engine::Component {
public:
    engine::Ref<GenerateFoods> generateFoods;
    std::vector<engine::SpritePtr> FoodSprites;  // scene: one per kind

    void onUpdate() override { predictedImage(); }

private:
    void predictedImage();
    bool warned_ = false;
};

}  // namespace kinesis::burger
