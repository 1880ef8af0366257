#include "SoftRaster.h"

#include <algorithm>
#include <cmath>

namespace engine::sdl {

namespace {

std::uint32_t channel(float v) {
    return static_cast<std::uint32_t>(clamp01(v) * 255.0f + 0.5f);
}

// a * b / 255, rounded, for bytes.
inline std::uint32_t mul255(std::uint32_t a, std::uint32_t b) {
    const std::uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// Source-over of an ARGB colour with alpha a (0..255) onto a pixel.
inline void blend(std::uint32_t& dst, std::uint32_t src, std::uint32_t a) {
    if (a == 0) return;
    if (a == 255) {
        dst = src | 0xFF000000u;
        return;
    }
    const std::uint32_t d = dst, k = 255 - a;
    const std::uint32_t rb = ((src & 0xFF00FFu) * a + (d & 0xFF00FFu) * k + 0x800080u) >> 8 & 0xFF00FFu;
    const std::uint32_t g = ((src & 0x00FF00u) * a + (d & 0x00FF00u) * k + 0x008000u) >> 8 & 0x00FF00u;
    const std::uint32_t outA = a + mul255(d >> 24, k);
    dst = outA << 24 | rb | g;
}

// Whether an edge is a top or a left edge of a triangle wound the way the
// caller arranged (positive area): such edges own the pixels on them.
bool topLeft(Vec2 a, Vec2 b) {
    const Vec2 e = b - a;
    return (e.y == 0.0f && e.x > 0.0f) || e.y < 0.0f;
}

inline int floorInt(float f) {
    const int i = static_cast<int>(f);
    return i - (f < static_cast<float>(i) ? 1 : 0);
}

int wrapIndex(int i, int n) {
    const int m = i % n;
    return m < 0 ? m + n : m;
}

}  // namespace

void fillRect(const PixelTarget& t, float fx0, float fy0, float fx1, float fy1, Color c) {
    const int x0 = std::max(t.clipX0, static_cast<int>(std::lround(fx0)));
    const int y0 = std::max(t.clipY0, static_cast<int>(std::lround(fy0)));
    const int x1 = std::min(t.clipX1, static_cast<int>(std::lround(fx1)));
    const int y1 = std::min(t.clipY1, static_cast<int>(std::lround(fy1)));
    if (x0 >= x1 || y0 >= y1) return;
    const std::uint32_t a = channel(c.a);
    const std::uint32_t rgb = channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
    for (int y = y0; y < y1; ++y) {
        std::uint32_t* row = t.pixels + static_cast<std::ptrdiff_t>(y) * t.stride;
        if (a == 255) {
            std::fill(row + x0, row + x1, rgb | 0xFF000000u);
        } else {
            for (int x = x0; x < x1; ++x) blend(row[x], rgb, a);
        }
    }
}

void blit(const PixelTarget& t, const std::uint32_t* px, int w, int h, int x, int y, bool opaque) {
    const int x0 = std::max(t.clipX0, x), y0 = std::max(t.clipY0, y);
    const int x1 = std::min(t.clipX1, x + w), y1 = std::min(t.clipY1, y + h);
    if (x0 >= x1 || y0 >= y1) return;
    for (int row = y0; row < y1; ++row) {
        const std::uint32_t* in = px + static_cast<std::ptrdiff_t>(row - y) * w + (x0 - x);
        std::uint32_t* out = t.pixels + static_cast<std::ptrdiff_t>(row) * t.stride + x0;
        if (opaque) {
            std::copy(in, in + (x1 - x0), out);
        } else {
            for (int i = 0; i < x1 - x0; ++i) blend(out[i], in[i] & 0xFFFFFFu, in[i] >> 24);
        }
    }
}

void drawTriangles(const PixelTarget& t, const PixelSource* src, const Vertex* v, int count) {
    const bool textured = src != nullptr && src->pixels != nullptr && src->width > 0 && src->height > 0;
    for (int k = 0; k + 2 < count; k += 3) {
        Vertex p[3] = {v[k], v[k + 1], v[k + 2]};
        float area = (p[1].position.x - p[0].position.x) * (p[2].position.y - p[0].position.y) -
                     (p[2].position.x - p[0].position.x) * (p[1].position.y - p[0].position.y);
        if (std::fabs(area) < 1e-6f) continue;
        if (area < 0.0f) {
            std::swap(p[1], p[2]);
            area = -area;
        }
        const Vec2 a = p[0].position, b = p[1].position, c = p[2].position;
        const int bx0 = std::max(t.clipX0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
        const int by0 = std::max(t.clipY0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
        const int bx1 = std::min(t.clipX1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
        const int by1 = std::min(t.clipY1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
        if (bx0 >= bx1 || by0 >= by1) continue;

        // Edge functions: w_i is the weight of vertex i, positive inside.
        struct Edge {
            float dx, dy, c;
            bool owns;
            float at(float x, float y) const { return dx * x + dy * y + c; }
        };
        auto edge = [](Vec2 from, Vec2 to) {
            // Positive on the inside of a triangle with positive area in y-down screen space.
            return Edge{-(to.y - from.y), to.x - from.x, (to.y - from.y) * from.x - (to.x - from.x) * from.y,
                        topLeft(from, to)};
        };
        const Edge e0 = edge(b, c), e1 = edge(c, a), e2 = edge(a, b);
        const float inv = 1.0f / area;

        const bool flat = p[0].color == p[1].color && p[1].color == p[2].color;
        const std::uint32_t fr = channel(p[0].color.r), fg = channel(p[0].color.g),
                            fb = channel(p[0].color.b), fa = channel(p[0].color.a);
        const bool plainTint = flat && fr == 255 && fg == 255 && fb == 255 && fa == 255;
        const float tw = textured ? static_cast<float>(src->width) : 0.0f;
        const float th = textured ? static_cast<float>(src->height) : 0.0f;
        const float dtu = (e0.dx * p[0].uv.x + e1.dx * p[1].uv.x + e2.dx * p[2].uv.x) * inv * tw;
        const float dtv = (e0.dx * p[0].uv.y + e1.dx * p[1].uv.y + e2.dx * p[2].uv.y) * inv * th;
        for (int y = by0; y < by1; ++y) {
            std::uint32_t* row = t.pixels + static_cast<std::ptrdiff_t>(y) * t.stride;
            const float py = static_cast<float>(y) + 0.5f;
            const float px0 = static_cast<float>(bx0) + 0.5f;
            // The span of the row inside all three edges, so that only those pixels are visited.
            float lo = static_cast<float>(bx0), hi = static_cast<float>(bx1);
            for (const Edge* e : {&e0, &e1, &e2}) {
                const float w = e->at(px0, py);
                if (e->dx == 0.0f) {
                    if (w < 0.0f) hi = lo - 1.0f;
                    continue;
                }
                const float cross = static_cast<float>(bx0) - w / e->dx;  // where w reaches 0
                if (e->dx > 0.0f) {
                    lo = std::max(lo, std::floor(cross) - 1.0f);
                } else {
                    hi = std::min(hi, std::ceil(cross) + 1.0f);
                }
            }
            const int xs = std::max(bx0, static_cast<int>(lo)), xe = std::min(bx1, static_cast<int>(hi));
            if (xs >= xe) continue;
            const float fx = static_cast<float>(xs) + 0.5f;
            float w0 = e0.at(fx, py), w1 = e1.at(fx, py), w2 = e2.at(fx, py);
            // Texture coordinates in texels, stepped along the row.
            float tu = (w0 * p[0].uv.x + w1 * p[1].uv.x + w2 * p[2].uv.x) * inv * tw;
            float tv = (w0 * p[0].uv.y + w1 * p[1].uv.y + w2 * p[2].uv.y) * inv * th;
            for (int x = xs; x < xe; ++x, w0 += e0.dx, w1 += e1.dx, w2 += e2.dx, tu += dtu, tv += dtv) {
                const bool in = (w0 > 0.0f || (w0 == 0.0f && e0.owns)) &&
                                (w1 > 0.0f || (w1 == 0.0f && e1.owns)) &&
                                (w2 > 0.0f || (w2 == 0.0f && e2.owns));
                if (!in) continue;
                std::uint32_t sr = fr, sg = fg, sb = fb, sa = fa;
                if (!flat) {
                    const float l0 = w0 * inv, l1 = w1 * inv, l2 = w2 * inv;
                    sr = channel(l0 * p[0].color.r + l1 * p[1].color.r + l2 * p[2].color.r);
                    sg = channel(l0 * p[0].color.g + l1 * p[1].color.g + l2 * p[2].color.g);
                    sb = channel(l0 * p[0].color.b + l1 * p[1].color.b + l2 * p[2].color.b);
                    sa = channel(l0 * p[0].color.a + l1 * p[1].color.a + l2 * p[2].color.a);
                }
                if (textured) {
                    int tx = floorInt(tu);
                    int ty = floorInt(tv);
                    if (src->repeat) {
                        tx = wrapIndex(tx, src->width);
                        ty = wrapIndex(ty, src->height);
                    } else {
                        tx = std::clamp(tx, 0, src->width - 1);
                        ty = std::clamp(ty, 0, src->height - 1);
                    }
                    const std::uint32_t texel =
                        src->pixels[static_cast<std::ptrdiff_t>(ty) * src->width + tx];
                    if (plainTint) {
                        blend(row[x], texel & 0xFFFFFFu, texel >> 24);
                        continue;
                    }
                    sa = mul255(sa, texel >> 24);
                    sr = mul255(sr, texel >> 16 & 255);
                    sg = mul255(sg, texel >> 8 & 255);
                    sb = mul255(sb, texel & 255);
                }
                blend(row[x], sr << 16 | sg << 8 | sb, sa);
            }
        }
    }
}

}  // namespace engine::sdl
