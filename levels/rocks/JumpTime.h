#pragma once

#include <cstdint>

#include "engine/scene/World.h"
#include "engine/ui/Label.h"

namespace kinesis::rocks {

class PlayerControllor;

// The jump counter and its label: jumps left out of the jumps that a touch
// of a rock gives back.
class JumpTime : public engine::Component {
public:
    // The label of this object, fetched when the object is created.
    engine::Ref<engine::ui::Label> Text;
    // Set and read by nothing.
    engine::Ref<PlayerControllor> playerControllor;
    // Scene: the jumps available after touching a rock.
    std::int32_t MaxJumpTimes = 0;
    // Jumps left; none at the start.
    std::int32_t jumpTimes = 0;

    void onCreate() override;
    void onUpdate() override { Write(); }

    void Write();

private:
    bool warnedNoText_ = false;
};

}  // namespace kinesis::rocks
