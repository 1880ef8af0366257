#pragma once

#include "engine/scene/World.h"

namespace engine::ui {

// Clips its object and everything beneath it to its object's rectangle:
// nothing is drawn outside it, and the pointer reaches what lies beneath
// only inside it. Masks nest: what shows is inside all of them. The object
// needs a RectLayout.
class RectMask : public Component {
public:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine::ui
