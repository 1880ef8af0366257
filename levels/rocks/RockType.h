#pragma once

#include <vector>

#include "Score.h"
#include "engine/scene/World.h"

namespace kinesis::rocks {

// Picks the template of a new rock: only normal rocks up to 10 points, then
// a gray share that grows with the score.
class RockType : public engine::Component {
public:
    // Scene: the level's score; only its points are read.
    engine::Ref<kinesis::rocks::Score> Score;

    // Element 0 of the list is the normal rock, element 1 the gray one.
    engine::ObjectRef ChooseType(const std::vector<engine::ObjectRef>& rockTypes);

private:
    bool warnedNoScore_ = false;
    bool warnedNoGray_ = false;
};

}  // namespace kinesis::rocks
