#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "GravityControl.h"
#include "RockData.h"
#include "RockType.h"
#include "engine/scene/World.h"

namespace kinesis::rocks {

// Makes the rock field: a first batch of rocks when its object is created,
// then, once started, one rock at the top line every 0.3 to 1 second. Every
// rock becomes a child of this object, named "Rock<number>", with its
// position in the rock table.
class GenerateRock : public engine::Component {
public:
    // The first rock's place, the band of the first batch and the entry line of spawned rocks.
    static constexpr engine::Vec2 kFirstRock{0.0f, -4.0f};
    static constexpr float kInitialBottom = -2.5f;
    static constexpr float kSpawnY = 5.5f;
    // Redraws allowed for one rock before it is given up, so that a field
    // with no room left cannot stall the frame.
    static constexpr int kMaxRedraws = 1000;
    // Skipped spawns are reported in the log at every this many.
    static constexpr int kSkipReportEvery = 100;

    // Components of this object, fetched when it is created.
    engine::Ref<RockData> rockData;
    engine::Ref<RockType> rockType;
    // Scene: the speed controller.
    engine::Ref<GravityControl> gravityControl;
    // The number of the next registered rock; never reset or reused.
    std::int32_t RockID = 0;
    // Scene: element 0 the normal rock template, element 1 the gray one.
    std::vector<engine::ObjectRef> Rocks;
    // Scene: rocks of the first batch, the first one included.
    std::int32_t _numOfRocks = 0;
    // Scene (1 to 3): distance factors of the spacing tests; larger lets rocks stand closer.
    float RocksInitMultipier = 1.0f;
    float RocksAddmultiplier = 1.0f;
    // Scene: x is drawn from -_RangeX to _RangeX, the first batch's y from -2.5 to _RangeY.
    float _RangeX = 0.0f;
    float _RangeY = 0.0f;
    // The length of the normal template's (x, y) scale, computed when created.
    float _MinDistance = 0.0f;

    void onCreate() override;

    // Starts one more spawning routine; each call adds one, and they run side by side.
    void StratIEnumerator();
    // Spawns given up so far because the top line had no room.
    int skippedSpawns() const { return skippedSpawns_; }

private:
    void RockInit();
    void Generate(engine::Vec2 position);
    void WriteData(engine::ObjectRef newrock);
    engine::Routine RocksAdd();
    float GetRocksDistance(engine::Vec2 rockposition1, engine::Vec2 rockposition2);

    // Moves the candidate clear of each table entry in turn, redrawing it as
    // often as one entry needs. False when the redraw budget runs out, with
    // the number of the rock it could not clear in `blocker`.
    bool SpaceOut(engine::Vec2& candidate, float factor, std::int32_t& blocker,
                  const std::function<engine::Vec2()>& redraw);
    void skipSpawn(std::int32_t blocker);
    void checkSceneValues();

    bool warnedNoSpeed_ = false;
    int skippedSpawns_ = 0;
};

}  // namespace kinesis::rocks
