/*
 * Follows the beam ray by ray and feeds each hit point to the line renderer and the line collider.
 * The first update fetches the renderer and runs one trace; later traces need a call to
 * GetPointList. A trace resets both outputs, then loops: cast, pick the first hit away from the
 * ray's start, add the point, and reflect if it lies on a mirror. Hits are found in world space
 * but stored in this object's local space. The collider receives its finished chain once, after
 * the loop.
 */
#include "G1Line.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "G1LineCollider.h"
#include "MirrorsText.h"
#include "engine/core/Log.h"

namespace kinesis::mirrors {

using namespace engine;

namespace {

constexpr const char* kMirrorTag = "G1_Mirror";
constexpr const char* kDestinationTag = "G1_Destination";

// Formats with two decimals. The buffer holds the largest finite float: sign, 39 digits, point,
// two decimals and the terminator make 44 characters.
std::string coordinate(float v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
    std::string s = buf;
    if (s == "-0.00") s = "0.00";  // a reflection leaves -0 or -1e-8 where the reader expects 0
    return s;
}

std::string text(Vec2 v) {
    return join("(", coordinate(v.x), ", ", coordinate(v.y), ")");
}

std::string text(Vec3 v) {
    return join("(", coordinate(v.x), ", ", coordinate(v.y), ", ", coordinate(v.z), ")");
}

// One reflection of a trace: the mirror, where it was met and the beam's direction before it.
struct Reflection {
    Ref<Collider2D> mirror;
    Vec2 point;
    Vec3 incoming;
};

// The incoming direction is part of the test because a beam may cross a point twice without
// looping: sent up by one mirror and straight back down by another, it meets the first again at
// the same point, but from above. Squared lengths are compared with the squared tolerance, which
// saves the roots.
bool sameReflection(const Reflection& a, const Reflection& b) {
    constexpr float kTolerance = 1e-3f;
    return a.mirror == b.mirror && (a.point - b.point).sqrMagnitude() < kTolerance * kTolerance &&
           (a.incoming - b.incoming).sqrMagnitude() < kTolerance * kTolerance;
}

}  // namespace

void G1Line::onUpdate() {
    // The renderer is fetched here, before the first trace; a GetPointList call ahead of this
    // update would find none and log an error.
    if (isInit) return;
    lineRenderer = getComponent<LineRenderer>();
    GetPointList();
    isInit = true;
}

void G1Line::InitLineRenderer() {
    if (LineRenderer* line = lineRenderer.get()) {
        line->setPositionCount(1);
    } else {
        log::error("LineRenderer is null");
    }
}

RaycastHit2D G1Line::GetFirstHit(std::vector<RaycastHit2D>& hits, Vec3& LineUpPosition) {
    const Vec2 origin{LineUpPosition.x, LineUpPosition.y};
    // Takes the first acceptable entry in list order, so the result is the nearest hit only if the
    // list is sorted by distance. The squared limit 1e-10 skips hits within 1e-5 units of the
    // ray's start.
    for (const RaycastHit2D& hit : hits) {
        const GameObject* o = hit.gameObject.get();
        log::info(o != nullptr ? o->name() : std::string("(gone)"));
        // The ray that leaves a mirror reports that mirror where it starts.
        if ((hit.point - origin).sqrMagnitude() < 1e-10f) continue;
        log::info(text(hit.point));
        return hit;
    }
    return {};
}

void G1Line::GetPointList() {
    GameObject& self = gameObject();
    Vec3 origin = self.position();
    Vec3 direction = InitDirection;

    InitLineRenderer();
    G1LineCollider* collider = _lineColliders.get();
    if (collider != nullptr) {
        // Empties the previous trace's chain before any ray is cast, so the new rays cannot meet
        // the old shape.
        collider->InitCollider();
    } else {
        log::warning(
            join("G1Line on \"", self.name(), "\": no line collider set; the beam shapes no collider"));
    }

    float distance = Distance;
    if (!std::isfinite(distance) || distance < 0.0f) {
        log::warning(join("G1Line on \"", self.name(), "\": Distance ", std::to_string(Distance),
                          " is not a length; the rays reach nothing"));
        distance = 0.0f;
    }

    Physics2D& physics = Physics2D::of(world());
    // The point count the line renderer has, kept apart so that the indices
    // in the log stay right when there is no renderer to draw on.
    int pointCount = 1;
    std::vector<Reflection> reflections;
    while (true) {
        direction = direction.normalized();
        std::vector<RaycastHit2D> hits =
            physics.raycastAll({origin.x, origin.y}, {direction.x, direction.y}, distance, _layer);
        log::info(std::to_string(hits.size()));
        // A ray that hits nothing adds no point, so the drawn beam ends at its last hit.
        if (hits.empty()) break;

        const RaycastHit2D hit = GetFirstHit(hits, origin);
        const GameObject* hitObject = hit.gameObject.get();
        // An empty hit also arrives here when the ray reported nothing but the mirror it started
        // on.
        if (!hit.collider || hitObject == nullptr) break;

        const Vec3 local = self.inverseTransformPoint({hit.point.x, hit.point.y, 0.0f});
        // Counted before the tag and loop checks, so the point where the beam stops is drawn too,
        // whichever check ends the trace.
        ++pointCount;
        if (LineRenderer* line = lineRenderer.get()) {
            line->setPositionCount(line->positionCount() + 1);
            line->setPosition(line->positionCount() - 1, {local.x, local.y, 1.0f});
        }
        if (collider != nullptr) collider->AddColliderPoints({local.x, local.y});

        if (!hitObject->compareTag(kMirrorTag)) {
            if (hitObject->compareTag(kDestinationTag)) log::info("到达终点");
            break;
        }

        const Reflection reflection{hit.collider, hit.point, direction};
        const bool again = std::any_of(reflections.begin(), reflections.end(),
                                       [&](const Reflection& r) { return sameReflection(r, reflection); });
        if (again) {
            log::warning(join("G1Line on \"", self.name(), "\": the beam meets \"", hitObject->name(),
                              "\" again from the same direction after ", std::to_string(reflections.size()),
                              " reflections, a loop; the trace stops there"));
            break;
        }
        // With 1024 reflections stored, the next mirror still gets its point but no reflection,
        // which leaves at most 1 + 1025 = 1026 points.
        if (reflections.size() == static_cast<std::size_t>(kMaxReflections)) {
            log::warning(join("G1Line on \"", self.name(), "\": the beam was reflected ",
                              std::to_string(kMaxReflections), " times; the trace stops at this mirror"));
            break;
        }
        reflections.push_back(reflection);
        origin = {hit.point.x, hit.point.y, 0.0f};
        const Vec3 normal{hit.normal.x, hit.normal.y, 0.0f};
        // Mirrors the direction about the surface: d - 2(d·n)n. For d = (1, 0) and n = (-0.707,
        // 0.707), d·n is -0.707, so (1, -1) is subtracted and the beam leaves along (0, 1). The
        // sign of n does not matter, as it enters twice.
        direction = (direction - normal * (2.0f * direction.dot(normal))).normalized();
        log::info(join("第", std::to_string(pointCount - 1), "个点：", text(hit.point), " 方向：",
                       text(direction)));
    }

    if (collider != nullptr) collider->SetColliderPoints();
}

}  // namespace kinesis::mirrors
