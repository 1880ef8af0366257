#pragma once

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

// A rectangle filled with its colour, or with a sprite tinted by it;
// optionally with rounded corners, or as an ellipse.
class Image : public Graphic {
public:
    SpritePtr sprite;
    // Keeps the sprite's proportions, centred in the rectangle.
    bool preserveAspect = false;
    enum class Shape { Rectangle, Ellipse };
    Shape shape = Shape::Rectangle;
    // Rounded corners, in canvas units (rectangles only); 0 for square ones.
    float cornerRadius = 0.0f;

    void draw(DrawContext& context, const Rect& rect) override;
};

}  // namespace engine::ui
