#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/World.h"

namespace kinesis::mirrors {

class G1CloneMorror;
class G1Line;

// A grid button. Each press steps its cell through empty, mirror placed,
// mirror turned and back to empty, then re-traces its lines 0.1 s of game
// time later.
class G1Button : public engine::Component {
public:
    // Scene values.
    std::vector<engine::Ref<G1Line>> Lines;  // re-traced after a press
    engine::Ref<G1CloneMorror> cloneMorror;  // parent of every mirror
    // This button's cell, written by the grid when it is created.
    engine::Vec2 position;

    // The grid button's click event calls this.
    void CloneMirror();

    // The cell's state, for the level's checks.
    bool hasMirror() const { return isMirror; }
    bool mirrorTurned() const { return isChangeWay; }

private:
    engine::Routine ChangeTheWay();
    // Calls visit for every mirror under the cloner that stands on this cell.
    template <class F>
    void forEachMirrorHere(F&& visit);

    bool isMirror = false;
    bool isChangeWay = false;
};

}  // namespace kinesis::mirrors
