/*
 * Checks rotation, matrix and angle helpers, with angles in degrees. Rotations are mostly compared
 * by their effect on a vector or by the angle between them, because different Euler triples can
 * describe the same turn.
 */
#include <gtest/gtest.h>

#include "engine/core/Math.h"

using engine::Mat4;
using engine::Quat;
using engine::Vec3;

namespace {

void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST(Quat, EulerAppliesZThenXThenYAboutFixedAxes) {
    // z 90 turns +x into +y; x 90 then turns +y into +z; y 90 turns +z into +x.
    const Quat q = Quat::euler(90, 90, 90);
    expectNear(q.rotate({1, 0, 0}), {1, 0, 0});
    // The same by composing single turns in that order.
    const Quat composed = Quat::euler(0, 90, 0) * Quat::euler(90, 0, 0) * Quat::euler(0, 0, 90);
    // No component is zero, so a mistake about one axis cannot hide.
    const Vec3 v{0.3f, -0.7f, 0.2f};
    expectNear(q.rotate(v), composed.rotate(v));
}

TEST(Quat, EulerAnglesRoundTrip) {
    const Vec3 cases[] = {{0, 0, 0},   {10, 20, 30},  {-30, 45, 170},
                          {0, 0, 270}, {80, 300, 15}, {-60, -90, 90}};
    for (const Vec3& e : cases) {
        const Quat q = Quat::euler(e);
        const Quat back = Quat::euler(q.eulerAngles());
        // Comparing the triples themselves would fail: -30 comes back as 330, for example.
        EXPECT_LT(Quat::angle(q, back), 0.05f) << e.x << "," << e.y << "," << e.z;
        const Vec3 r = q.eulerAngles();
        for (float a : {r.x, r.y, r.z}) {
            EXPECT_GE(a, 0.0f);
            EXPECT_LT(a, 360.0f);
        }
    }
}

TEST(Quat, EulerAnglesOfSimpleTurns) {
    expectNear(Quat::euler(0, 0, 90).eulerAngles(), {0, 0, 90});
    expectNear(Quat::euler(0, 0, -90).eulerAngles(), {0, 0, 270});
    expectNear(Quat::euler(30, 0, 0).eulerAngles(), {30, 0, 0});
}

TEST(Mat4, InverseUndoesTrs) {
    // Uneven scale combined with rotation means that a transposed matrix would not pass as the
    // inverse.
    const Mat4 m = Mat4::trs({1, 2, 3}, Quat::euler(10, 50, -20), {2, 0.5f, 3});
    const Vec3 p{-4, 5, 0.5f};
    expectNear(m.inverseAffine().transformPoint(m.transformPoint(p)), p);
}

TEST(Angles, DeltaAngleTakesTheShortWay) {
    // 10 - 350 is -340, and adding a full turn gives 20.
    EXPECT_FLOAT_EQ(engine::deltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(engine::deltaAngle(10, 350), -20);
    // A half turn is equally short both ways; the result is the positive one.
    EXPECT_FLOAT_EQ(engine::deltaAngle(0, 180), 180);
}
