/*
 * Draws filled rectangles, pictures and triangles into a caller's 32-bit pixel buffer, keeping no
 * state between calls. Each drawing function first cuts its shape to the target's clip, which must
 * lie inside the buffer because no pixel address is checked later. Fills and whole spans then go
 * to fillRows and blendSpan, while triangles are tested and blended pixel by pixel. rowSpans
 * prepares a picture for blit, which uses the spans to copy opaque runs and skip clear ends, so
 * they must be computed again whenever the pixels change.
 */
#include "SoftRaster.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace engine::sdl {

namespace {

// Rounds to the nearest of 256 levels: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives 255.5, cut to
// 255.
std::uint32_t channel(float v) {
    const float c = clamp01(v);
    return c > 0.0f ? static_cast<std::uint32_t>(c * 255.0f + 0.5f) : 0;  // not a number: 0
}

// Whether an edge is a top or a left edge of a triangle wound the way the
// caller arranged (positive area): such edges own the pixels on them.
bool topLeft(Vec2 a, Vec2 b) {
    const Vec2 e = b - a;
    // With y pointing down, a top edge runs rightwards and a left edge runs upwards. Two triangles
    // sharing an edge walk it in opposite directions, so exactly one of them owns it.
    return (e.y == 0.0f && e.x > 0.0f) || e.y < 0.0f;
}

// The cast cuts towards zero, so a negative fraction needs one less: -0.25 becomes 0, then -1,
// while -2.0 stays -2.
inline int floorInt(float f) {
    const int i = static_cast<int>(f);
    return i - (f < static_cast<float>(i) ? 1 : 0);
}

// The remainder takes the sign of i, so -1 in a row of 4 gives -1 and is lifted to 3. n must be
// positive.
int wrapIndex(int i, int n) {
    const int m = i % n;
    return m < 0 ? m + n : m;
}

}  // namespace

// Edges snap to whole pixels rather than being tested at centres, so two rectangles with a common
// edge coordinate meet without gap or overlap. A rectangle from 10.4 to 10.6 covers pixel 10; one
// from 10.1 to 10.4 rounds to nothing.
void fillRect(const PixelTarget& t, float fx0, float fy0, float fx1, float fy1, Color c) {
    const int x0 = std::max(t.clipX0, roundToPixel(fx0));
    const int y0 = std::max(t.clipY0, roundToPixel(fy0));
    const int x1 = std::min(t.clipX1, roundToPixel(fx1));
    const int y1 = std::min(t.clipY1, roundToPixel(fy1));
    if (x0 >= x1 || y0 >= y1) return;
    const std::uint32_t argb = channel(c.a) << 24 | channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
    fillRows(t.pixels + static_cast<std::ptrdiff_t>(y0) * t.stride + x0, t.stride, x1 - x0, y1 - y0, argb);
}

// For a row with alphas 0, 128, 255, 255, 90, 255, 0 the result is begin 1, opaqueBegin 2,
// opaqueEnd 4, end 6; the lone opaque pixel at 5 falls in the blended part. A fully clear row gets
// begin and end both equal to w.
std::vector<RowSpan> rowSpans(const std::uint32_t* px, int w, int h) {
    std::vector<RowSpan> spans(static_cast<std::size_t>(std::max(h, 0)));
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* row = px + static_cast<std::ptrdiff_t>(y) * w;
        RowSpan& s = spans[static_cast<std::size_t>(y)];
        int begin = 0, end = w;
        while (begin < end && row[begin] >> 24 == 0) ++begin;
        while (end > begin && row[end - 1] >> 24 == 0) --end;
        // The opaque run starts out empty at begin, so a row without opaque pixels still has all
        // of [begin, end) covered by blit's last part.
        s = {begin, begin, begin, end};
        for (int x = begin; x < end;) {
            if (row[x] >> 24 != 255) {
                ++x;
                continue;
            }
            int run = x;
            while (run < end && row[run] >> 24 == 255) ++run;
            // Only a strictly longer run replaces the held one, so the first of equal runs stays.
            if (run - x > s.opaqueEnd - s.opaqueBegin) {
                s.opaqueBegin = x;
                s.opaqueEnd = run;
            }
            x = run;
        }
    }
    return spans;
}

void blit(const PixelTarget& t, const std::uint32_t* px, int w, int h, int x, int y, const RowSpan* spans) {
    const int x0 = std::max(t.clipX0, x), y0 = std::max(t.clipY0, y);
    const int x1 = std::min(t.clipX1, x + w), y1 = std::min(t.clipY1, y + h);
    if (x0 >= x1 || y0 >= y1) return;
    // The visible columns, counted in the picture.
    const int from = x0 - x, to = x1 - x;
    for (int row = y0; row < y1; ++row) {
        const std::uint32_t* in = px + static_cast<std::ptrdiff_t>(row - y) * w;
        // Both row pointers stand for the picture's column 0, which may lie left of the clip. With
        // x = -3 and a clip from 0, from is 3, and only columns from there on are touched.
        std::uint32_t* out = t.pixels + static_cast<std::ptrdiff_t>(row) * t.stride + x;
        if (spans == nullptr) {
            blendSpan(out + from, in + from, to - from);
            continue;
        }
        const RowSpan& s = spans[row - y];
        // Cuts one run of columns to the visible ones; a run wholly outside them comes out empty
        // and is dropped.
        auto part = [&](int a, int b, bool copy) {
            a = std::max(a, from);
            b = std::min(b, to);
            if (a >= b) return;
            if (copy) {
                std::copy(in + a, in + b, out + a);
            } else {
                blendSpan(out + a, in + a, b - a);
            }
        };
        part(s.begin, s.opaqueBegin, false);
        part(s.opaqueBegin, s.opaqueEnd, true);
        part(s.opaqueEnd, s.end, false);
    }
}

namespace {

// Texel positions along a row or column in 32.32 fixed point, stepped per
// pixel; repeating ones kept within one copy of the texture.
struct TexelStep {
    // All three are texels times 2^32, so the upper half of at is the texel index and the lower
    // half the fraction.
    std::int64_t at = 0, step = 0, span = 0;
    bool repeat = false;
    int size = 1;

    TexelStep(double start, double perPixel, int texels, bool wrap) : repeat(wrap), size(texels) {
        constexpr double kOne = 4294967296.0;
        // Far-off or broken coordinates stay within what the fixed point holds.
        auto tame = [&](double v, double bound) {
            // Infinity or not a number becomes 0, since converting it to an integer below would be
            // undefined.
            if (!std::isfinite(v)) return 0.0;
            // Dropping whole copies of the texture changes no texel, for the step as well as for
            // the start: in a texture of 4, stepping by 5 lands where stepping by 1 does.
            if (repeat) return std::fmod(v, static_cast<double>(texels));
            return std::clamp(v, -bound, bound);
        };
        start = tame(start, 16777216.0);
        perPixel = tame(perPixel, 65536.0);
        at = static_cast<std::int64_t>(std::floor(start * kOne));
        step = static_cast<std::int64_t>(std::floor(perPixel * kOne));
        span = static_cast<std::int64_t>(texels) << 32;
        // Brings at and step into [0, span), so their sum stays below two spans and next() needs a
        // single subtraction. With 4 texels and a start of -0.5, at becomes 3.5 and gives texel 3;
        // a step of 1 then wraps to 0.5, texel 0.
        if (repeat) {
            at %= span;
            if (at < 0) at += span;
            step %= span;
            if (step < 0) step += span;
        }
    }
    // Returns the texel for the current pixel and then advances, so it must be called exactly once
    // per pixel or row, in order.
    int next() {
        const int i = static_cast<int>(at >> 32);
        at += step;
        if (repeat) {
            if (at >= span) at -= span;
            return i;
        }
        // Only the returned index is clamped; at runs on freely, so a start left of the texture
        // repeats texel 0 until the position really enters it.
        return std::clamp(i, 0, size - 1);
    }
};

}  // namespace

void drawUprightTexture(const PixelTarget& t, const PixelSource& src, float x0, float y0, float x1, float y1,
                        Vec2 uv0, Vec2 uv1, std::uint32_t tint, bool opaque,
                        std::vector<std::uint32_t>& scratch) {
    // The negated comparisons also turn away corners that are not numbers, and they keep the
    // divisions by width and height below from meeting zero.
    if (src.pixels == nullptr || src.width <= 0 || src.height <= 0 || !(x1 > x0) || !(y1 > y0)) return;
    // Pixels whose centres lie inside, left and top edges included (the triangles' rule).
    const int xs = std::max(t.clipX0, firstPixelFrom(x0));
    // The end is exclusive, so a centre exactly on the right edge is left to the neighbour: an
    // edge at 10.5 ends one quad before pixel 10 and starts the next one at it.
    const int xe = std::min(t.clipX1, firstPixelFrom(x1));
    const int ys = std::max(t.clipY0, firstPixelFrom(y0));
    const int ye = std::min(t.clipY1, firstPixelFrom(y1));
    if (xs >= xe || ys >= ye || tint >> 24 == 0) return;
    const int n = xe - xs;
    // Texels per screen pixel: 16 texels over 32 pixels give 0.5. When uv1 is below uv0 the step
    // is negative and the picture is mirrored.
    const double du = (static_cast<double>(uv1.x) - uv0.x) / (static_cast<double>(x1) - x0) * src.width;
    const double dv = (static_cast<double>(uv1.y) - uv0.y) / (static_cast<double>(y1) - y0) * src.height;
    // Taken at the centre of the first visible pixel, not at the corner, so clipping the left or
    // top part doesn't shift the picture.
    const double u = static_cast<double>(uv0.x) * src.width + (xs + 0.5 - x0) * du;
    const double v = static_cast<double>(uv0.y) * src.height + (ys + 0.5 - y0) * dv;
    // The texel columns are the same on every row.
    std::vector<int> columns(static_cast<std::size_t>(n));
    TexelStep across(u, du, src.width, src.repeat);
    for (int& c : columns) c = across.next();
    scratch.resize(static_cast<std::size_t>(n));
    const bool plain = tint == 0xFFFFFFFFu;
    // An opaque source under a full-alpha tint needs nothing from the target, so its rows are
    // built in place. Otherwise they are built in scratch, because blending still has to read the
    // old target pixels.
    const bool copy = opaque && tint >> 24 == 255;
    TexelStep down(v, dv, src.height, src.repeat);
    for (int y = ys; y < ye; ++y) {
        const std::uint32_t* in = src.pixels + static_cast<std::ptrdiff_t>(down.next()) * src.width;
        std::uint32_t* out = t.pixels + static_cast<std::ptrdiff_t>(y) * t.stride + xs;
        std::uint32_t* row = copy ? out : scratch.data();
        for (int i = 0; i < n; ++i) row[i] = in[columns[static_cast<std::size_t>(i)]];
        if (!plain) {
            for (int i = 0; i < n; ++i) row[i] = tintPixel(row[i], tint);
        }
        if (!copy) blendSpan(out, row, n);
    }
}

void drawTriangles(const PixelTarget& t, const PixelSource* src, const Vertex* v, int count) {
    const bool textured = src != nullptr && src->pixels != nullptr && src->width > 0 && src->height > 0;
    // One or two vertices left over at the end are ignored.
    for (int k = 0; k + 2 < count; k += 3) {
        Vertex p[3] = {v[k], v[k + 1], v[k + 2]};
        // Twice the signed area; its sign tells the winding.
        float area = (p[1].position.x - p[0].position.x) * (p[2].position.y - p[0].position.y) -
                     (p[2].position.x - p[0].position.x) * (p[1].position.y - p[0].position.y);
        // A triangle this thin is skipped, as the weights are divided by the area further down.
        if (std::fabs(area) < 1e-6f) continue;
        // Swapping whole vertices turns the winding round while each position keeps its own colour
        // and texture coordinates.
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
        // Each edge lies opposite its vertex, and the three weights add up to area. For (0,0),
        // (4,0), (0,4) the area is 16, and the centre (0.5, 0.5) has weights 12, 2 and 2, or 0.75,
        // 0.125 and 0.125 after scaling by inv.
        const Edge e0 = edge(b, c), e1 = edge(c, a), e2 = edge(a, b);
        const float inv = 1.0f / area;

        const bool flat = p[0].color == p[1].color && p[1].color == p[2].color;
        const std::uint32_t fr = channel(p[0].color.r), fg = channel(p[0].color.g),
                            fb = channel(p[0].color.b), fa = channel(p[0].color.a);
        const bool plainTint = flat && fr == 255 && fg == 255 && fb == 255 && fa == 255;
        const float tw = textured ? static_cast<float>(src->width) : 0.0f;
        const float th = textured ? static_cast<float>(src->height) : 0.0f;
        // Weights change by dx for each pixel to the right, so the texture coordinates change by a
        // constant too.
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
                // A horizontal edge has the same weight along the whole row: it either excludes
                // the row, by putting hi below lo, or sets no limit.
                if (e->dx == 0.0f) {
                    if (w < 0.0f) hi = lo - 1.0f;
                    continue;
                }
                const float cross = static_cast<float>(bx0) - w / e->dx;  // where w reaches 0
                if (e->dx > 0.0f) {
                    // One spare pixel on either side absorbs float rounding in cross; the exact
                    // test in the inner loop decides.
                    lo = std::max(lo, std::floor(cross) - 1.0f);
                } else {
                    hi = std::min(hi, std::ceil(cross) + 1.0f);
                }
            }
            const int xs = std::max(bx0, static_cast<int>(lo)), xe = std::min(bx1, static_cast<int>(hi));
            if (xs >= xe) continue;
            const float fx = static_cast<float>(xs) + 0.5f;
            // Computed afresh for each row, so the error of repeated adding never carries from one
            // row to the next.
            float w0 = e0.at(fx, py), w1 = e1.at(fx, py), w2 = e2.at(fx, py);
            // Texture coordinates in texels, stepped along the row.
            float tu = (w0 * p[0].uv.x + w1 * p[1].uv.x + w2 * p[2].uv.x) * inv * tw;
            float tv = (w0 * p[0].uv.y + w1 * p[1].uv.y + w2 * p[2].uv.y) * inv * th;
            for (int x = xs; x < xe; ++x, w0 += e0.dx, w1 += e1.dx, w2 += e2.dx, tu += dtu, tv += dtv) {
                // In the triangle above, pixel 3 of row 0 has w0 exactly 0 on an edge running
                // downwards, which doesn't own it, so it is left to a neighbour.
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
                    // Floor, not a plain cast: -0.25 must become texel -1, which wraps to the last
                    // texel when repeating.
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
                        if (texel >> 24 != 0) row[x] = blendPixel(row[x], texel);
                        continue;
                    }
                    const std::uint32_t px = tintPixel(texel, sa << 24 | sr << 16 | sg << 8 | sb);
                    if (px >> 24 != 0) row[x] = blendPixel(row[x], px);
                    continue;
                }
                if (sa != 0) row[x] = blendPixel(row[x], sa << 24 | sr << 16 | sg << 8 | sb);
            }
        }
    }
}

}  // namespace engine::sdl
