/*
 * Collects the beam's points and passes them to the edge collider. A trace calls InitCollider,
 * then AddColliderPoints for each hit, then SetColliderPoints; points added in between reach the
 * collider only with that last call.
 */
#include "G1LineCollider.h"

#include "MirrorsText.h"
#include "engine/core/Log.h"

namespace kinesis::mirrors {

using namespace engine;

void G1LineCollider::onCreate() {
    edgeCollider2D = getComponent<EdgeCollider2D>();
    if (!edgeCollider2D) {
        log::warning(
            join("G1LineCollider on \"", gameObject().name(),
                 "\": no edge collider on this object; the beam's points are kept but shape nothing"));
    }
}

bool G1LineCollider::handOver() {
    EdgeCollider2D* edge = edgeCollider2D.get();
    if (edge == nullptr) return false;
    // A single point makes no shape: the collider stays empty until the beam has a segment.
    edge->setPoints(colliderpoints);
    return true;
}

void G1LineCollider::InitCollider() {
    colliderpoints.clear();
    // The local origin is the line object's own position, where the beam starts.
    colliderpoints.push_back({0.0f, 0.0f});
    // The result is ignored here, so a missing collider is reported once per trace, by
    // SetColliderPoints.
    handOver();
}

void G1LineCollider::AddColliderPoints(Vec2 point) {
    colliderpoints.push_back(point);
}

void G1LineCollider::SetColliderPoints() {
    if (!handOver()) {
        log::warning(join("G1LineCollider on \"", gameObject().name(),
                          "\": no edge collider to shape along the beam"));
    }
}

}  // namespace kinesis::mirrors
