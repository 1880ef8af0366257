#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/World.h"

namespace kinesis::circles {

// The spawner: clones a circle at one of the birth places every Fulltime
// seconds, the first one on its first frame.
class CloneSquare : public engine::Component {
public:
    // Scene: the circle templates (inactive); entry 0 is the common one, entry 1 the rare one.
    std::vector<engine::ObjectRef> Circles;
    // Scene: the birth places; only their world positions are used.
    std::vector<engine::ObjectRef> BornPlace;

    void onUpdate() override { Generate(); }

    // Counts the frame time down and clones when it runs out.
    void Generate();
    // Clones one circle: the rare template on a draw of 8 or 9 out of 0..9.
    void Clone();

    // Scene value, private to the spawner: the spawn period in seconds.
    void setFulltime(float seconds) { Fulltime = seconds; }
    float fulltime() const { return Fulltime; }
    float timeLeft() const { return timecounter; }
    // The last draw from 0 to 9.
    std::int32_t lastDraw() const { return number; }

private:
    float Fulltime = 1.0f;
    float timecounter = 0.0f;
    std::int32_t number = 0;
    bool warned_ = false;
};

}  // namespace kinesis::circles
