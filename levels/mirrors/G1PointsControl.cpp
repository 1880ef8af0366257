/*
 * Sets up the level in one pass from onStart. Cells are drawn first and collected in
 * PointsPosition, which the obstacle placer then reads to keep its distance, so that order must
 * hold. In between, objects with the start tag get a beam direction, which has to be written
 * before their line runs its first trace.
 */
#include "G1PointsControl.h"

#include <string>

#include "G1Cell.h"
#include "G1CloneRock.h"
#include "G1Line.h"
#include "G1SetTargetPosition.h"
#include "MirrorsText.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace kinesis::mirrors {

using namespace engine;

namespace {

constexpr const char* kStartTag = "G1_StartingPoint";
// 7 columns times 8 rows, so 56 cells.
constexpr int kDrawCells = (kDrawColumnEnd - kDrawColumnMin) * (kDrawRowEnd - kDrawRowMin);

const Vec3 kDirections[4] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};

}  // namespace

void G1PointsControl::SetPoints() {
    SetTargetPositions(TargetsPositions);
    SetStartingDirection(TargetsPositions);
    if (G1CloneRock* rocks = CloneRock.get()) {
        rocks->CloneRock(PointsPosition);
    } else {
        log::warning("G1PointsControl: no obstacle placer set; the level has no obstacles");
    }
}

void G1PointsControl::SetTargetPositions(std::vector<Ref<G1SetTargetPosition>>& targetPositions) {
    for (std::size_t i = 0; i < targetPositions.size(); ++i) {
        // Fewer than 56 entries cannot cover all 56 cells, so below this limit the redraw loop has
        // a cell to end on. At the limit it would spin for ever.
        if (static_cast<int>(PointsPosition.size()) >= kDrawCells) {
            log::warning(join("G1PointsControl: no free cell left for target ", std::to_string(i + 1),
                              "; it stays where it is"));
            continue;
        }
        Vec2 cell;
        do {
            const int c = random::range(kDrawColumnMin, kDrawColumnEnd);
            const int r = random::range(kDrawRowMin, kDrawRowEnd);
            cell = {static_cast<float>(c), static_cast<float>(r)};
        } while (containsCell(PointsPosition, cell));
        // Recorded even if the target turns out to be missing, which keeps the list in step with
        // the targets. Only equal cells are refused; two targets may stand side by side.
        PointsPosition.push_back(cell);

        if (G1SetTargetPosition* target = targetPositions[i].get()) {
            target->gameObject().setPosition(target->SetPosition(cell));
        } else {
            log::warning(join("G1PointsControl: target ", std::to_string(i + 1), " is missing; cell ",
                              cellText(cell), " stays empty"));
        }
    }
}

void G1PointsControl::SetStartingDirection(std::vector<Ref<G1SetTargetPosition>>& targetPositions) {
    for (const Ref<G1SetTargetPosition>& entry : targetPositions) {
        G1SetTargetPosition* target = entry.get();
        if (target == nullptr || !target->gameObject().compareTag(kStartTag)) continue;
        // The upper bound is exclusive, so the draw is 0 to 3 and matches the four entries of
        // kDirections.
        const int draw = random::range(0, 4);
        GameObject& o = target->gameObject();
        Ref<G1Line> line = o.getComponent<G1Line>();
        // The line may sit on the start object or on one of its children; the object itself comes
        // first.
        if (!line) line = o.getComponentInChildren<G1Line>();
        if (line) {
            line->InitDirection = kDirections[draw];
        } else {
            log::warning(
                join("G1PointsControl: the start point \"", o.name(), "\" has no G1Line; no beam to aim"));
        }
    }
}

}  // namespace kinesis::mirrors
