#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/async/Task.h"
#include "engine/scene/World.h"

namespace kinesis::main_scene {

// Asks the service to pull one option per button out of a free text through
// a function tool, and writes option j into button j's label.
class M_AIFillAnswer : public engine::Component {
public:
    // Yields the buttons when the reply called the tool; none otherwise (and
    // logs it). Ends with an error when the call lacks an option for some
    // button or a button has no label; earlier buttons keep their new texts.
    engine::Task<std::optional<std::vector<engine::ObjectRef>>> FillAnswer(
        std::string TextNeedToDeal, std::vector<engine::ObjectRef> Buttons);
};

}  // namespace kinesis::main_scene
