/*
 * Fills a field with rocks that keep a distance from one another, then goes on adding rocks on a
 * line at the top. The first batch and the later spawns both pass a place through SpaceOut, which
 * tests it against the table in rockData, and hand it to Generate, which clones a template and
 * enters the new rock in that table. onCreate must run first, as it fetches the components,
 * corrects the scene values and makes the first batch; StratIEnumerator then starts the endless
 * routine.
 */
#include "GenerateRock.h"

#include <cmath>
#include <string>

#include "Rock/Rock.h"
#include "Rock/Rock_Gray.h"
#include "SceneValue.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace kinesis::rocks {

using engine::ObjectRef;
using engine::Vec2;
using engine::Vec3;

void GenerateRock::onCreate() {
    rockData = getComponent<RockData>();
    rockType = getComponent<RockType>();
    if (!rockData || !rockType) {
        engine::log::error("GenerateRock: RockData or RockType is missing on " + gameObject().name() +
                           "; no rocks are made");
        return;
    }
    // The table is emptied and the ranges are corrected before RockInit, which measures against
    // the one and draws from the other.
    rockData->RockDatas = {};
    checkSceneValues();
    if (!Rocks.empty() && Rocks[0]) {
        const Vec3 s = Rocks[0]->localScale();
        // The diagonal of the template's x and y scale is the least distance: a scale of 0.6 by
        // 0.8 gives 1.0. The 0 used without a template turns the spacing test off, as no distance
        // is below it.
        _MinDistance = std::sqrt(s.x * s.x + s.y * s.y);
    } else {
        engine::log::warning("GenerateRock: the normal rock template (Rocks[0]) is not set");
        _MinDistance = 0.0f;
    }
    RockInit();
}

void GenerateRock::checkSceneValues() {
    RocksInitMultipier = clampedOr(RocksInitMultipier, 1.0f, 3.0f, 1.0f, "GenerateRock.RocksInitMultipier");
    RocksAddmultiplier = clampedOr(RocksAddmultiplier, 1.0f, 3.0f, 1.0f, "GenerateRock.RocksAddmultiplier");
    // The finite check comes first because NaN compares false with everything and would slip past
    // the range test below. A negative range can simply lose its sign, since x is drawn on both
    // sides of 0.
    _RangeX = finiteOr(_RangeX, 0.0f, "GenerateRock._RangeX");
    if (_RangeX < 0.0f) {
        engine::log::warning("GenerateRock._RangeX = " + std::to_string(_RangeX) + " is negative; " +
                             std::to_string(-_RangeX) + " is used");
        _RangeX = -_RangeX;
    }
    _RangeY = finiteOr(_RangeY, kInitialBottom, "GenerateRock._RangeY");
    if (_RangeY < kInitialBottom) {
        engine::log::warning("GenerateRock._RangeY = " + std::to_string(_RangeY) +
                             " lies below -2.5; -2.5 is used");
        _RangeY = kInitialBottom;
    }
    if (!gravityControl) engine::log::warning("GenerateRock: gravityControl is not set; rocks do not sink");
}

void GenerateRock::RockInit() {
    // The first rock takes its fixed place untested and counts towards _numOfRocks, so the loop
    // starts at 1. It is attempted even when _numOfRocks is 0.
    Generate(kFirstRock);
    int notMade = 0;
    std::int32_t blocker = 0;
    for (int i = 1; i < _numOfRocks; ++i) {
        // Only a starting value: with the first rock in the table and _MinDistance above 0, this
        // place is at distance 0 from it, so SpaceOut rejects it and draws a real one.
        Vec2 candidate = kFirstRock;
        const bool clear = SpaceOut(candidate, RocksInitMultipier, blocker, [this] {
            const float x = engine::random::range(-_RangeX, _RangeX);
            const float y = engine::random::range(kInitialBottom, _RangeY);
            return Vec2{x, y};
        });
        if (clear) {
            Generate(candidate);
        } else {
            ++notMade;
        }
    }
    // One line for the batch, however many rocks found no room.
    if (notMade > 0)
        engine::log::warning(
            "GenerateRock: " + std::to_string(notMade) + " of " + std::to_string(_numOfRocks - 1) +
            " rocks of the first batch found no place clear of the others (last of Rock" +
            std::to_string(blocker) + ") after " + std::to_string(kMaxRedraws) + " draws and are not made");
}

bool GenerateRock::SpaceOut(Vec2& candidate, float factor, std::int32_t& blocker,
                            const std::function<Vec2()>& redraw) {
    if (!rockData) return true;
    int redraws = 0;
    // One pass: a redraw does not revisit the entries already passed.
    for (const auto& [number, position] : rockData->RockDatas) {
        // A factor of 2 halves the distance asked for: with _MinDistance at 1.0, rocks 0.6 apart
        // give 1.2 and pass, while 0.4 apart gives 0.8 and leads to a redraw. All entries share
        // one budget of redraws. After a false result the candidate still holds a rejected place,
        // so the caller must not use it.
        while ((position - candidate).magnitude() * factor < _MinDistance) {
            if (redraws == kMaxRedraws) {
                blocker = number;
                return false;
            }
            candidate = redraw();
            ++redraws;
        }
    }
    return true;
}

void GenerateRock::skipSpawn(std::int32_t blocker) {
    ++skippedSpawns_;
    // A full top line stays full for many spawns: the first skip is reported,
    // later ones only as a running count.
    if (skippedSpawns_ == 1) {
        engine::log::warning("GenerateRock: no place on the top line clear of Rock" +
                             std::to_string(blocker) + " after " + std::to_string(kMaxRedraws) +
                             " draws; this rock is not made, and further such spawns are only counted");
    } else if (skippedSpawns_ % kSkipReportEvery == 0) {
        engine::log::info("GenerateRock: " + std::to_string(skippedSpawns_) +
                          " spawns skipped so far for lack of room on the top line");
    }
}

void GenerateRock::Generate(Vec2 position) {
    if (!rockType) return;
    const ObjectRef chosen = rockType->ChooseType(Rocks);
    if (!chosen) return;
    const ObjectRef clone = world().instantiate(chosen, Vec3{position.x, position.y, 0.0f}, engine::Quat{});
    if (!clone) return;
    clone->setParent(object(), true);
    clone->setName("Rock" + std::to_string(RockID));

    const bool normal = !Rocks.empty() && chosen == Rocks[0];
    const engine::Ref<Rock> rock =
        normal ? clone->getComponent<Rock>() : engine::Ref<Rock>(clone->getComponent<Rock_Gray>());
    if (!rock) {
        engine::log::warning(std::string("GenerateRock: the ") + (normal ? "normal" : "gray") +
                             " rock template carries no " + (normal ? "Rock" : "Rock_Gray") +
                             " component; the clone is dropped");
        world().destroy(clone);
        return;
    }
    rock->rockData = rockData;
    float speed = 0.0f;
    if (gravityControl) {
        speed = gravityControl->VerticalSpeed;
        if (!std::isfinite(speed)) {
            if (!warnedNoSpeed_)
                engine::log::warning("GenerateRock: the sinking speed is not a finite number; 0 is used");
            warnedNoSpeed_ = true;
            speed = 0.0f;
        }
    }
    rock->VerticalSpeed = speed;
    // The number is used up only here, after the checks that can drop the clone, and it must still
    // be the RockID that named the clone above. Activation comes last, so that the rock has its
    // table, speed and entry by then.
    WriteData(clone);
    clone->setActive(true);
}

void GenerateRock::WriteData(ObjectRef newrock) {
    if (!newrock || !rockData) return;
    const Vec3 p = newrock->position();
    rockData->RockDatas[RockID] = Vec2{p.x, p.y};
    ++RockID;
}

// Waits before the first rock too. A redraw changes only x, and a full line costs one spawn
// without ending the routine.
engine::Routine GenerateRock::RocksAdd() {
    // The routine ends with its host, so `this` is alive at every step.
    for (;;) {
        co_await engine::waitSeconds(engine::random::range(0.3f, 1.0f));
        Vec2 candidate{engine::random::range(-_RangeX, _RangeX), kSpawnY};
        std::int32_t blocker = 0;
        const bool clear = SpaceOut(candidate, RocksAddmultiplier, blocker, [this] {
            return Vec2{engine::random::range(-_RangeX, _RangeX), kSpawnY};
        });
        if (clear) {
            Generate(candidate);
        } else {
            skipSpawn(blocker);
        }
    }
}

void GenerateRock::StratIEnumerator() {
    // Without the table SpaceOut would accept any place, and without rockType Generate would make
    // nothing, so the endless routine is not started.
    if (!rockData || !rockType) {
        engine::log::warning("GenerateRock: RockData or RockType is missing; spawning is not started");
        return;
    }
    startRoutine(RocksAdd());
}

float GenerateRock::GetRocksDistance(Vec2 rockposition1, Vec2 rockposition2) {
    return (rockposition1 - rockposition2).magnitude();
}

}  // namespace kinesis::rocks
