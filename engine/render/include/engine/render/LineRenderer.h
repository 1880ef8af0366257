#pragma once

#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

// A polyline through its points, in world space or in its object's local
// space (then it moves, turns and scales with the object). The width, in
// world units, and the colour go from the start values at the first point to
// the end values at the last.
class LineRenderer : public Renderer {
public:
    bool useWorldSpace = true;
    bool loop = false;  // joins the last point back to the first
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor = Color::white();
    Color endColor = Color::white();

    int positionCount() const { return static_cast<int>(points_.size()); }
    // Keeps the first points; new points are (0, 0, 0).
    void setPositionCount(int count);
    // An index outside 0..positionCount()-1 is logged and ignored (reads give zero).
    Vec3 getPosition(int index) const;
    void setPosition(int index, Vec3 point);
    void setPositions(std::vector<Vec3> points);
    const std::vector<Vec3>& positions() const { return points_; }
    // The points in world space, whichever space they are kept in.
    std::vector<Vec3> worldPositions() const;
    void setWidth(float width) { startWidth = endWidth = width; }
    void setColor(Color c) { startColor = endColor = c; }

    void draw(RenderContext& context) override;

private:
    std::vector<Vec3> points_;
};

}  // namespace engine
