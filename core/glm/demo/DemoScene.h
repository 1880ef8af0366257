#pragma once

namespace engine {
class World;
}

namespace kinesis::glm {

// The chat client's two demonstration panels side by side: a free chat with
// the hat, and the extraction of two test questions from a typed text.
void buildDemoScene(engine::World& world);

}  // namespace kinesis::glm
