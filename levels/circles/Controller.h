#pragma once

#include <cstdint>
#include <memory>

#include "Kinesis_Actions.h"
#include "NewVantorScript.h"
#include "engine/input/Pointer.h"
#include "engine/scene/World.h"

namespace kinesis::circles {

// The kind of a circle: pressing a Red one scores, any other costs a point.
enum class CircleType : std::int32_t { Red = 0, White = 1 };

// On each circle template, and so on each circle: a press on the circle's
// collider changes the score by its kind and removes the circle.
class Controller : public engine::Component {
public:
    // Scene: the score holder that a press changes.
    engine::Ref<NewVantorScript> newVantorScript;

    // Scene value, private to the circle.
    void setCircleType(CircleType type) { circleType = type; }
    CircleType type() const { return circleType; }

    void onPointerDown(const engine::PointerEvent& event) override;

private:
    CircleType circleType = CircleType::Red;
    // The game's action set; nothing sets or reads it, so it stays empty.
    std::shared_ptr<Kinesis_Actions> kinesis;
};

}  // namespace kinesis::circles
