#pragma once

#include "engine/core/Math.h"
#include "engine/scene/World.h"

namespace engine::ui {

// The root of a tree of interface elements. Its object needs a RectLayout.
//
// Screen: drawn over the world, in a space of view pixels whose origin is the
// lower left corner of the view. The canvas keeps its object centred in the
// view and scales it for the reference resolution: by default the scale is
// blended between fitting the width (match 0) and the height (match 1);
// with Fit::Expand the whole reference resolution fits in the view, upright
// or sideways, and the canvas grows past it along the longer side.
// World: the canvas is an object in the world, placed, rotated and scaled by
// its transform (its units times its scale are world units), drawn through
// the main camera.
//
// Canvases nested in another canvas are drawn as part of it.
class Canvas : public Component {
public:
    enum class Mode { Screen, World };
    enum class Fit { MatchWidthOrHeight, Expand };

    Mode mode = Mode::Screen;
    Vec2 referenceResolution{1280, 720};
    Fit fit = Fit::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.5f;
    // Higher orders draw later, on top; world canvases draw below screen ones.
    int sortingOrder = 0;

    // The scale from canvas units to view pixels (screen canvases), as of
    // the last layout.
    float scaleFactor() const { return scaleFactor_; }
    static float scaleFor(Vec2 screenSize, Vec2 referenceResolution, float match);
    // The scale this canvas takes on a view of this size.
    float scaleFor(Vec2 screenSize) const;
    // The size of a screen canvas in its units on a view of this size.
    Vec2 sizeFor(Vec2 screenSize) const;

    // Places and scales a screen canvas for a view of this size in pixels.
    void fitScreen(Vec2 screenSize);

    void onEnable() override;
    void onDisable() override;

private:
    float scaleFactor_ = 1.0f;
};

}  // namespace engine::ui
