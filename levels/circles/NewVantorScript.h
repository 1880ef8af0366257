#pragma once

#include <cstdint>

#include "engine/scene/World.h"
#include "engine/ui/Label.h"

namespace kinesis::circles {

// On the score label: holds the score and writes it into the label every frame.
class NewVantorScript : public engine::Component {
public:
    // The score; its start value comes from the scene.
    std::int32_t score = 0;

    void onCreate() override;
    void onUpdate() override { ChangeScore(); }

private:
    void ChangeScore();

    // The label of the same object, fetched when the object is created.
    engine::Ref<engine::ui::Label> Text;
    bool warned_ = false;
};

}  // namespace kinesis::circles
