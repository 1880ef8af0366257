#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/scene/World.h"

namespace kinesis::burger {

// Shows the picture of the animator's current pose on a sprite renderer.
class PoseSprite : public engine::Component {
public:
    engine::ObjectRef target;  // the object whose sprite renderer shows the pose
    std::vector<std::pair<std::string, engine::SpritePtr>> poses;

    void onLateUpdate() override;
};

}  // namespace kinesis::burger
