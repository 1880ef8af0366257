/*
 * Implements the rotation, matrix and angle functions. Quaternions are built from half angles and
 * normalised before most conversions, so slight drift in length does no harm there. Matrices are
 * column-major and act on column vectors, which makes the right-hand factor of a product act
 * first. Degenerate input to the inverses falls back to the identity, and values are clamped
 * before asin and acos so that rounding cannot produce NaN.
 */
#include "engine/core/Math.h"

#include <algorithm>

namespace engine {

Quat Quat::angleAxis(float degrees, Vec3 axis) {
    const Vec3 n = axis.normalized();
    // A quaternion stores half the turn: 90 degrees about z gives z and w of about 0.707.
    const float half = degrees * kDeg2Rad * 0.5f;
    const float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::euler(Vec3 d) {
    // z first, then x, then y, all about fixed axes: q = qy * qx * qz.
    const Quat qx = angleAxis(d.x, {1, 0, 0});
    const Quat qy = angleAxis(d.y, {0, 1, 0});
    const Quat qz = angleAxis(d.z, {0, 0, 1});
    return (qy * qx * qz).normalized();
}

namespace {
// fmod keeps the sign, so -450 becomes -90 and then 270. A tiny negative value can round to
// exactly 360 when 360 is added, which the second test turns into 0.
float wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0.0f) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    // Snap values a hair below 360 that are really 0.
    if (r > 359.9999f) r = 0.0f;
    return r;
}
}  // namespace

Vec3 Quat::eulerAngles() const {
    // Rotation matrix entries of R = Ry * Rx * Rz.
    const Quat q = normalized();
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    const float m02 = 2 * (xz + wy);
    const float m10 = 2 * (xy + wz);
    const float m11 = 1 - 2 * (xx + zz);
    const float m12 = 2 * (yz - wx);
    const float m22 = 1 - 2 * (xx + yy);
    const float m00 = 1 - 2 * (yy + zz);
    const float m20 = 2 * (xz - wy);
    // This entry is -sin(x); rounding may take it just past 1, where asin returns NaN.
    const float sx = std::clamp(-m12, -1.0f, 1.0f);
    float ex = std::asin(sx);
    float ey = 0.0f;
    float ez = 0.0f;
    // The atan2 pairs share the factor cos(x), which cancels while it is clearly above 0. Near x =
    // 90 or -90 degrees both entries shrink to noise, and the y and z turns act about the same
    // line, so only their combination can be recovered.
    if (std::fabs(sx) < 0.99999f) {
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // Gimbal lock: fold the z turn into y.
        ey = std::atan2(-m20, m00);
        ez = 0.0f;
    }
    return {wrap360(ex * kRad2Deg), wrap360(ey * kRad2Deg), wrap360(ez * kRad2Deg)};
}

// Gives the same result as q * v * conjugate(q) with two cross products, provided the quaternion
// has unit length. For 90 degrees about z and v = (1, 0, 0), t is (0, 1.414, 0) and the sum is (0,
// 1, 0).
Vec3 Quat::rotate(Vec3 v) const {
    const Vec3 u{x, y, z};
    const Vec3 t = u.cross(v) * 2.0f;
    return v + t * w + u.cross(t);
}

Quat Quat::inverse() const {
    // The squared length, which is the right divisor for the conjugate; dividing by the length
    // would only suit unit quaternions.
    const float n = dot(*this);
    if (n <= 0.0f) return identity();
    const Quat c = conjugate();
    return {c.x / n, c.y / n, c.z / n, c.w / n};
}

Quat Quat::normalized() const {
    const float n = std::sqrt(dot(*this));
    if (n <= 1e-12f) return identity();
    return {x / n, y / n, z / n, w / n};
}

float Quat::angle(Quat a, Quat b) {
    // fabs makes q and -q count as one rotation. The dot product is the cosine of half the angle,
    // hence the doubling below.
    const float d = std::min(std::fabs(a.normalized().dot(b.normalized())), 1.0f);
    return d > 0.9999999f ? 0.0f : 2.0f * std::acos(d) * kRad2Deg;
}

Quat Quat::slerpUnclamped(Quat a, Quat b, float t) {
    a = a.normalized();
    b = b.normalized();
    float d = a.dot(b);
    if (d < 0.0f) {
        // Negating b keeps its rotation but moves it nearer to a, so the blend takes the short
        // way.
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Near-equal inputs make sin(theta) almost 0, so the division below would be unstable; a
    // normalised straight blend is practically identical here.
    if (d > 0.9995f) {
        return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                    a.w + (b.w - a.w) * t}
            .normalized();
    }
    const float theta = std::acos(d);
    const float s = std::sin(theta);
    const float wa = std::sin((1 - t) * theta) / s;
    const float wb = std::sin(t * theta) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .normalized();
}

Mat4 Mat4::trs(Vec3 t, Quat r, Vec3 s) {
    const Quat q = r.normalized();
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Mat4 o;
    // Each column is a rotated axis times its own scale factor. Scale therefore acts before
    // rotation, and the translation stays unscaled.
    o.m[0] = (1 - 2 * (yy + zz)) * s.x;
    o.m[1] = 2 * (xy + wz) * s.x;
    o.m[2] = 2 * (xz - wy) * s.x;
    o.m[3] = 0;
    o.m[4] = 2 * (xy - wz) * s.y;
    o.m[5] = (1 - 2 * (xx + zz)) * s.y;
    o.m[6] = 2 * (yz + wx) * s.y;
    o.m[7] = 0;
    o.m[8] = 2 * (xz + wy) * s.z;
    o.m[9] = 2 * (yz - wx) * s.z;
    o.m[10] = (1 - 2 * (xx + yy)) * s.z;
    o.m[11] = 0;
    o.m[12] = t.x;
    o.m[13] = t.y;
    o.m[14] = t.z;
    o.m[15] = 1;
    return o;
}

Mat4 Mat4::operator*(const Mat4& b) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            float v = 0;
            // Row of the left matrix times column of the right, so a parent matrix goes on the
            // left of its child's.
            for (int k = 0; k < 4; ++k) v += m[k * 4 + row] * b.m[c * 4 + k];
            r.m[c * 4 + row] = v;
        }
    }
    return r;
}

Vec3 Mat4::transformPoint(Vec3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// Leaves out the translation, as directions have no position; scale still applies, so lengths may
// change.
Vec3 Mat4::transformVector(Vec3 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Mat4 Mat4::inverseAffine() const {
    // Inverse of the upper 3x3 by cofactors, then the translation.
    const float a = m[0], b = m[4], c = m[8];
    const float d = m[1], e = m[5], f = m[9];
    const float g = m[2], h = m[6], i = m[10];
    // Cofactors of the first row, used both for the determinant and for the first column of the
    // inverse.
    const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    const float det = a * A + b * B + c * C;
    Mat4 r;
    if (std::fabs(det) < 1e-20f) return r;  // degenerate scale: identity is the safe answer
    const float inv = 1.0f / det;
    r.m[0] = A * inv;
    r.m[1] = B * inv;
    r.m[2] = C * inv;
    r.m[4] = -(b * i - c * h) * inv;
    r.m[5] = (a * i - c * g) * inv;
    r.m[6] = -(a * h - b * g) * inv;
    r.m[8] = (b * f - c * e) * inv;
    r.m[9] = -(a * f - c * d) * inv;
    r.m[10] = (a * e - b * d) * inv;
    const Vec3 t{m[12], m[13], m[14]};
    // The 3x3 part must be filled in first, since the offset has to pass through it. With scale 2
    // and x offset 10, the inverse has scale 0.5 and offset -5.
    const Vec3 it = r.transformVector(t);
    r.m[12] = -it.x;
    r.m[13] = -it.y;
    r.m[14] = -it.z;
    return r;
}

// Finds the shortest signed turn: from 350 to 10, fmod gives -340 and adding 360 gives 20. An
// exact half turn comes out as 180, never -180.
float deltaAngle(float fromDeg, float toDeg) {
    float d = std::fmod(toDeg - fromDeg, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

bool approximately(float a, float b) {
    // The tolerance is 8e-6 up to magnitude 8 and grows in proportion beyond that, so 1000 allows
    // about 0.001.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f * 8.0f);
}

}  // namespace engine
