#pragma once

#include <functional>

#include "engine/core/Math.h"
#include "engine/scene/World.h"

namespace engine::ui {

// On a screen canvas's object: lays the canvas's elements out by a
// function of the canvas's size in its units, before the first frame is
// drawn and again whenever that size changes (the window is resized or
// turned), so that one scene serves narrow and wide views alike.
class AdaptiveLayout : public Component {
public:
    std::function<void(Vec2 canvasSize)> arrange;

    // The canvas's size as of the last arrangement; zero before the first.
    Vec2 arrangedFor() const { return size_; }

    void onUpdate() override;

private:
    Vec2 size_;
};

}  // namespace engine::ui
