#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"

namespace engine::ui {

enum class TextAlign {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// A text label: UTF-8 text (Chinese included) in the game's font, placed in
// the rectangle by its alignment. Lines break at line feeds and, when wrap is
// on, where a line would leave the rectangle (at a space when the line has
// one, else between characters). Text that does not fit runs over the edges
// unless it may shrink (minFontSize) or the rectangle follows it (fitHeight).
class Label : public Graphic {
public:
    Label() { raycastTarget = false; }

    std::string text;
    float fontSize = 32.0f;  // canvas units
    TextAlign alignment = TextAlign::MiddleCenter;
    bool wrap = true;
    float lineSpacing = 1.0f;
    // Above 0 and below fontSize: text too long for the rectangle shrinks,
    // as far as this size, until it fits.
    float minFontSize = 0.0f;
    // The rectangle's height follows the wrapped text, about its pivot (a
    // text that scrolls); the font keeps its size.
    bool fitHeight = false;

    void draw(DrawContext& context, const Rect& rect) override;

    // The view pixels (origin top-left) that the last drawing of the text
    // covered with its lines; none when it drew nothing.
    std::optional<Rect> drawnBounds() const { return drawn_; }

    // The lines the text breaks into for a width in pixels at a pixel size;
    // the width measure is the device's.
    static std::vector<std::string> breakLines(const std::string& text, float maxWidth,
                                               const std::function<float(std::string_view)>& width);

private:
    struct Layout {
        std::string text;
        int largest = 0;
        int smallest = 0;
        float maxWidth = -1.0f;
        float maxHeight = -1.0f;
        float spacing = 1.0f;
        bool wrap = true;
        int pixelSize = 0;  // chosen between smallest and largest
        std::vector<std::string> lines;
    };
    Layout layout_;
    std::optional<Rect> drawn_;
};

}  // namespace engine::ui
