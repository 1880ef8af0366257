#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Handle.h"

namespace engine {
class World;
}

namespace kinesis::glm {

// The chat client's two demonstration panels, side by side or one above the other: a free chat with
// the hat, and the extraction of two test questions from a typed text.
void buildDemoScene(engine::World& world);

// The elements that the arrangement places.
struct DemoParts {
    engine::ObjectRef chat, chatTitle, replyView, chatField, send;
    engine::ObjectRef extract, extractTitle, extractField, pick, firstCaption, first, secondCaption, second,
        extra1, extra2;
};
// Places the panels and their parts for a canvas of this size (in its units).
void arrangeDemo(const DemoParts& parts, engine::Vec2 canvasSize);

}  // namespace kinesis::glm
