/*
 * Draws random cells for the obstacles and puts a copy of the template on each. The blocked cells
 * come from two lists: the points passed in with their neighbours, worked out once per call, and
 * clonePositions, which grows with each placement. The points must therefore be final before
 * CloneRock runs.
 */
#include "G1CloneRock.h"

#include <string>

#include "G1Cell.h"
#include "G1SetTargetPosition.h"
#include "MirrorsText.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace kinesis::mirrors {

using namespace engine;

void G1CloneRock::onCreate() {
    setTargetPosition = getComponent<G1SetTargetPosition>();
}

// Lists each point with its four side neighbours; diagonal cells stay open. The point (2, 2) gives
// (1, 2), (3, 2), (2, 3), (2, 1) and itself, and the two with a 1 lie outside the draw range, so
// they block nothing.
std::vector<Vec2> G1CloneRock::SurroundPosition(const std::vector<Vec2>& position) const {
    std::vector<Vec2> out;
    out.reserve(position.size() * 5);
    for (const Vec2& p : position) {
        out.push_back({p.x - 1, p.y});
        out.push_back({p.x + 1, p.y});
        out.push_back({p.x, p.y + 1});
        out.push_back({p.x, p.y - 1});
        out.push_back({p.x, p.y});
    }
    return out;
}

void G1CloneRock::CloneRock(std::vector<Vec2>& PointsPosition) {
    if (cloneNum <= 0) return;
    if (!Rock) {
        log::warning("G1CloneRock: no obstacle template set; no obstacle is placed");
        return;
    }
    if (!setTargetPosition) {
        log::warning(join("G1CloneRock: no G1SetTargetPosition on \"", gameObject().name(),
                          "\"; no obstacle is placed"));
        return;
    }
    const std::vector<Vec2> surround = SurroundPosition(PointsPosition);
    // Reads clonePositions by reference, so a cell filled in one round counts as taken in the
    // next.
    auto taken = [&](Vec2 cell) {
        return containsCell(clonePositions, cell) || containsCell(surround, cell);
    };

    for (int placed = 0; placed < cloneNum; ++placed) {
        // Checked without drawing, so the draws are the same whenever a cell is free.
        bool anyFree = false;
        for (int c = kDrawColumnMin; c < kDrawColumnEnd && !anyFree; ++c) {
            for (int r = kDrawRowMin; r < kDrawRowEnd && !anyFree; ++r) {
                anyFree = !taken({static_cast<float>(c), static_cast<float>(r)});
            }
        }
        if (!anyFree) {
            log::warning(join("G1CloneRock: no free cell left; placed ", std::to_string(placed), " of ",
                              std::to_string(cloneNum), " obstacles"));
            return;
        }
        Vec2 cell;
        // Redraws until a free cell comes up. The scan above found one among the 7 * 8 = 56
        // candidates, so there is a cell to end on.
        do {
            const int c = random::range(kDrawColumnMin, kDrawColumnEnd);
            const int r = random::range(kDrawRowMin, kDrawRowEnd);
            cell = {static_cast<float>(c), static_cast<float>(r)};
        } while (taken(cell));
        clonePositions.push_back(cell);

        GameObject* rock = Rock.get();
        if (rock == nullptr) return;  // the template went away while placing
        ObjectRef clone = world().instantiate(Rock, rock->position(), rock->rotation());
        clone->setPosition(setTargetPosition->SetPosition(cell));
        clone->setActive(true);
    }
}

}  // namespace kinesis::mirrors
