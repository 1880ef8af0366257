#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/World.h"

namespace kinesis::mirrors {

class G1LineCollider;

// Kinds of beam segment end; kept for the level's data, read by nothing.
enum class LineType { EDGE = 0, MIRROR = 1 };

// Traces the beam from its object: casts a ray along InitDirection, follows
// every reflection off an object tagged "G1_Mirror", draws the hit points
// with the line renderer and copies them into the line collider. A beam that
// ends on an object tagged "G1_Destination" logs its arrival.
class G1Line : public engine::Component {
public:
    // A trace stops where the beam meets a mirror again at the same point
    // from the same direction: from there it would repeat itself for ever.
    // This many reflections stop it as well, should rounding keep a loop
    // from closing exactly; a grid of mirrors holds far fewer without one.
    static constexpr int kMaxReflections = 1024;

    // Fetched from this object on its first frame.
    engine::Ref<engine::LineRenderer> lineRenderer;
    bool isInit = false;

    // Scene values.
    float Distance = 30.0f;               // length of every ray, world units
    engine::Vec3 InitDirection{1, 0, 0};  // first ray; need not be unit length
    engine::LayerMask _layer;             // what the rays can hit
    engine::Ref<G1LineCollider> _lineColliders;

    // Traces the whole beam anew from this object's position.
    void GetPointList();

    void onUpdate() override;

private:
    void InitLineRenderer();
    engine::RaycastHit2D GetFirstHit(std::vector<engine::RaycastHit2D>& hits, engine::Vec3& LineUpPosition);
};

}  // namespace kinesis::mirrors
