/*
 * Paints shapes, gradients and noise into RGBA byte images on the CPU and wraps some of the
 * results as sprites. For round shapes, polygons and lines, forBox walks the pixels near the
 * shape, a signed distance from the pixel centre to the outline becomes a coverage, and blendPixel
 * mixes the colour in by that share. Once blank has made an image, its bytes are read and written
 * through pixel and setPixel, which do the bounds checks, so shapes may hang over the edges. The
 * functions keep no state of their own: the image carries everything, and the order of calls is
 * the order of the layers.
 */
#include "engine/render/Art.h"

#include <algorithm>
#include <cmath>

namespace engine::art {

namespace {

// Rounds to nearest after clamping, so 0.5 gives 128 and values beyond 0..1, such as colours
// brightened by noise, saturate instead of wrapping.
std::uint8_t toByte(float v) {
    return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255.0f));
}

// Also compares the buffer with the stated size: an image whose rgba is too short counts as having
// no pixels, so reads and writes never run past the vector.
bool inside(const Image& image, int x, int y) {
    return x >= 0 && y >= 0 && x < image.width && y < image.height &&
           image.rgba.size() >=
               static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4;
}

// Byte index of a pixel's red channel; the caller must have checked inside first. The casts come
// before the products so that large images don't overflow int. In an image 10 wide, (3, 2) gives
// (2 * 10 + 3) * 4 = 92.
std::size_t offset(const Image& image, int x, int y) {
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
            static_cast<std::size_t>(x)) *
           4;
}

// Runs f(x, y, centre) over the pixels of the box [x0, x1] x [y0, y1] that lie in the image.
template <class F>
void forBox(Image& image, float x0, float y0, float x1, float y1, F f) {
    // Rounding outwards includes pixels the box only partly touches. It can also take in pixels
    // that are not touched, so f has to work out a coverage of zero for those itself.
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0)));
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0)));
    const int ix1 = std::min(image.width - 1, static_cast<int>(std::ceil(x1)));
    const int iy1 = std::min(image.height - 1, static_cast<int>(std::ceil(y1)));
    for (int y = iy0; y <= iy1; ++y) {
        for (int x = ix0; x <= ix1; ++x)
            f(x, y, Vec2{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
    }
}

// Coverage of a pixel by a shape at signed distance d (negative inside).
float coverage(float d) {
    // A ramp one pixel wide centred on the outline: d = -0.5 or less gives 1, d = 0 gives 0.5, d =
    // 0.5 or more gives 0. The shape painters widen their boxes by a pixel to leave room for the
    // outer half of this ramp.
    return clamp01(0.5f - d);
}

float roundedBoxDistance(Vec2 p, Rect r, float radius) {
    const Vec2 half{r.width * 0.5f, r.height * 0.5f};
    // A radius above half the shorter side would turn the inner box used below inside out; at that
    // limit the short sides become half circles.
    radius = clamp(radius, 0.0f, std::min(half.x, half.y));
    const Vec2 c{r.x + half.x, r.y + half.y};
    // By symmetry one quadrant is enough. q is the position relative to the corner of the box
    // shrunk by radius; the distance to that inner box, less radius, is the distance to the
    // rounded outline.
    const Vec2 q{std::fabs(p.x - c.x) - (half.x - radius), std::fabs(p.y - c.y) - (half.y - radius)};
    const Vec2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    // The first term counts outside the inner box, the second inside it, where it is negative; one
    // of them is zero at each point.
    return outside.magnitude() + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float segmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float len2 = ab.sqrMagnitude();
    // Clamping the projection onto the segment makes points past an end measure to that end point,
    // which gives lines round caps. A segment of zero length would divide by zero, so it is
    // treated as the point a.
    const float t = len2 > 0.0f ? clamp01((p - a).dot(ab) / len2) : 0.0f;
    return (p - (a + ab * t)).magnitude();
}

std::uint32_t hash(std::int32_t x, std::int32_t y, std::uint32_t seed) {
    // Negative cell coordinates are fine: they are cast to unsigned, where the products wrap in a
    // defined way, so the pattern is the same on each platform.
    std::uint32_t h = seed * 0x27d4eb2du ^ static_cast<std::uint32_t>(x) * 0x85ebca6bu ^
                      static_cast<std::uint32_t>(y) * 0xc2b2ae35u;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return h;
}

float lattice(std::int32_t x, std::int32_t y, std::uint32_t seed) {
    // Keeps 24 bits because a float holds integers of that size exactly; the result spans 0 to 1,
    // both included.
    return static_cast<float>(hash(x, y, seed) & 0xFFFFFFu) / static_cast<float>(0xFFFFFF);
}

}  // namespace

Image blank(int width, int height, Color fill) {
    Image image;
    image.width = std::max(0, width);
    image.height = std::max(0, height);
    image.rgba.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4);
    const std::uint8_t px[4] = {toByte(fill.r), toByte(fill.g), toByte(fill.b), toByte(fill.a)};
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) std::copy(px, px + 4, image.rgba.begin() + i);
    return image;
}

Color pixel(const Image& image, int x, int y) {
    if (!inside(image, x, y)) return Color::clear();
    const std::size_t o = offset(image, x, y);
    return Color::rgb8(image.rgba[o], image.rgba[o + 1], image.rgba[o + 2], image.rgba[o + 3]);
}

void setPixel(Image& image, int x, int y, Color c) {
    if (!inside(image, x, y)) return;
    const std::size_t o = offset(image, x, y);
    image.rgba[o] = toByte(c.r);
    image.rgba[o + 1] = toByte(c.g);
    image.rgba[o + 2] = toByte(c.b);
    image.rgba[o + 3] = toByte(c.a);
}

void blendPixel(Image& image, int x, int y, Color c, float cover) {
    if (!inside(image, x, y)) return;
    // The weight of the new colour is its own alpha times the coverage, so soft edges and
    // translucent colours go through the same formula.
    const float sa = clamp01(c.a * cover);
    if (sa <= 0.0f) return;
    const Color d = pixel(image, x, y);
    const float outA = sa + d.a * (1.0f - sa);
    if (outA <= 0.0f) return;
    const float keep = d.a * (1.0f - sa);
    // Pixels hold straight alpha, so the weighted sum is divided by the new alpha. Painting at 0.5
    // onto a clear pixel has keep = 0 and stores the pure colour with alpha 0.5, not a darkened
    // one.
    setPixel(image, x, y,
             {(c.r * sa + d.r * keep) / outA, (c.g * sa + d.g * keep) / outA, (c.b * sa + d.b * keep) / outA,
              outA});
}

void fillRect(Image& image, Rect r, Color c) {
    const float x1 = r.x + r.width, y1 = r.y + r.height;
    forBox(image, r.x, r.y, x1, y1, [&](int x, int y, Vec2) {
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        // Coverage here is the exact overlap of pixel and rectangle, not a distance. With r.x =
        // 1.25 and a width of 1.5, pixels 1 and 2 each get 0.75, and pixel 3 comes out negative
        // and is raised to 0. Edges on whole pixels therefore stay sharp.
        const float cx = std::max(0.0f, std::min(fx + 1.0f, x1) - std::max(fx, r.x));
        const float cy = std::max(0.0f, std::min(fy + 1.0f, y1) - std::max(fy, r.y));
        blendPixel(image, x, y, c, cx * cy);
    });
}

void fillCircle(Image& image, Vec2 centre, float radius, Color c) {
    forBox(image, centre.x - radius - 1, centre.y - radius - 1, centre.x + radius + 1, centre.y + radius + 1,
           [&](int x, int y, Vec2 p) {
               blendPixel(image, x, y, c, coverage((p - centre).magnitude() - radius));
           });
}

void strokeCircle(Image& image, Vec2 centre, float radius, float thickness, Color c) {
    const float reach = radius + thickness * 0.5f + 1;
    forBox(image, centre.x - reach, centre.y - reach, centre.x + reach, centre.y + reach,
           [&](int x, int y, Vec2 p) {
               // The absolute value folds inside and outside together, so the stroke straddles the
               // outline: radius 10 and thickness 4 fill distances 8 to 12.
               const float d = std::fabs((p - centre).magnitude() - radius) - thickness * 0.5f;
               blendPixel(image, x, y, c, coverage(d));
           });
}

void fillEllipse(Image& image, Vec2 centre, Vec2 radii, Color c) {
    if (radii.x <= 0.0f || radii.y <= 0.0f) return;
    const float small = std::min(radii.x, radii.y);
    forBox(image, centre.x - radii.x - 1, centre.y - radii.y - 1, centre.x + radii.x + 1,
           centre.y + radii.y + 1, [&](int x, int y, Vec2 p) {
               const Vec2 q{(p.x - centre.x) / radii.x, (p.y - centre.y) / radii.y};
               // Scaling to a unit circle and back by the smaller radius only approximates the
               // distance. It is exact along the shorter axis and too small along the longer one,
               // so the edge is softer there.
               blendPixel(image, x, y, c, coverage((q.magnitude() - 1.0f) * small));
           });
}

void fillRoundedRect(Image& image, Rect r, float cornerRadius, Color c) {
    forBox(image, r.x - 1, r.y - 1, r.x + r.width + 1, r.y + r.height + 1, [&](int x, int y, Vec2 p) {
        blendPixel(image, x, y, c, coverage(roundedBoxDistance(p, r, cornerRadius)));
    });
}

void strokeRoundedRect(Image& image, Rect r, float cornerRadius, float thickness, Color c) {
    const float reach = thickness * 0.5f + 1;
    forBox(image, r.x - reach, r.y - reach, r.x + r.width + reach, r.y + r.height + reach,
           [&](int x, int y, Vec2 p) {
               const float d = std::fabs(roundedBoxDistance(p, r, cornerRadius)) - thickness * 0.5f;
               blendPixel(image, x, y, c, coverage(d));
           });
}

void fillPolygon(Image& image, const std::vector<Vec2>& pts, Color c) {
    if (pts.size() < 3) return;
    float x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
    for (const Vec2& p : pts) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    const std::size_t n = pts.size();
    forBox(image, x0 - 1, y0 - 1, x1 + 1, y1 + 1, [&](int x, int y, Vec2 p) {
        bool in = false;
        float edge = 1e30f;
        // j trails i by one and starts at the last point, which closes the polygon without the
        // caller repeating the first point.
        for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
            const Vec2 a = pts[i], b = pts[j];
            // Each edge crossed to the right of p flips the state. The strict comparison on both
            // ends counts a corner shared by two edges consistently, and it skips horizontal
            // edges, so the division never sees b.y == a.y.
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
            edge = std::min(edge, segmentDistance(p, a, b));
        }
        blendPixel(image, x, y, c, coverage(in ? -edge : edge));
    });
}

void drawLine(Image& image, Vec2 a, Vec2 b, float thickness, Color c) {
    const float reach = thickness * 0.5f + 1;
    forBox(image, std::min(a.x, b.x) - reach, std::min(a.y, b.y) - reach, std::max(a.x, b.x) + reach,
           std::max(a.y, b.y) + reach, [&](int x, int y, Vec2 p) {
               blendPixel(image, x, y, c, coverage(segmentDistance(p, a, b) - thickness * 0.5f));
           });
}

void verticalGradient(Image& image, Color top, Color bottom) {
    for (int y = 0; y < image.height; ++y) {
        // Dividing by height - 1 makes the last row exactly the bottom colour: 5 rows get 0, 0.25,
        // 0.5, 0.75 and 1. A single row takes the top colour.
        const float t =
            image.height > 1 ? static_cast<float>(y) / static_cast<float>(image.height - 1) : 0.0f;
        const Color c = lerpUnclamped(top, bottom, t);
        for (int x = 0; x < image.width; ++x) blendPixel(image, x, y, c);
    }
}

void horizontalGradient(Image& image, Color left, Color right) {
    for (int x = 0; x < image.width; ++x) {
        const float t = image.width > 1 ? static_cast<float>(x) / static_cast<float>(image.width - 1) : 0.0f;
        const Color c = lerpUnclamped(left, right, t);
        for (int y = 0; y < image.height; ++y) blendPixel(image, x, y, c);
    }
}

void radialGradient(Image& image, Vec2 centre, float radius, Color inner, Color outer) {
    forBox(image, 0, 0, static_cast<float>(image.width), static_cast<float>(image.height),
           [&](int x, int y, Vec2 p) {
               // Pixels beyond the radius take the outer colour, as does the whole image when the
               // radius is not positive.
               const float t = radius > 0.0f ? clamp01((p - centre).magnitude() / radius) : 1.0f;
               blendPixel(image, x, y, lerpUnclamped(inner, outer, t));
           });
}

void addNoise(Image& image, float amount, float scale, std::uint32_t seed) {
    if (scale <= 0.0f) scale = 1.0f;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const float fx = static_cast<float>(x) / scale, fy = static_cast<float>(y) / scale;
            const auto ix = static_cast<std::int32_t>(std::floor(fx));
            const auto iy = static_cast<std::int32_t>(std::floor(fy));
            float tx = fx - static_cast<float>(ix), ty = fy - static_cast<float>(iy);
            // Smoothing the fractions makes the slope zero at cell borders; neighbouring cells
            // share their corner values, so no seams show.
            tx = tx * tx * (3 - 2 * tx);
            ty = ty * ty * (3 - 2 * ty);
            const float top = lerpUnclamped(lattice(ix, iy, seed), lattice(ix + 1, iy, seed), tx);
            const float low = lerpUnclamped(lattice(ix, iy + 1, seed), lattice(ix + 1, iy + 1, seed), tx);
            // Maps the 0..1 noise to -1..1 before scaling: with amount 0.2, a value of 0.75 gives
            // k = 1.1. Alpha is left alone, and the pixels already there are scaled, so noise
            // belongs after the painting it should affect.
            const float k = 1.0f + amount * (2.0f * lerpUnclamped(top, low, ty) - 1.0f);
            const Color c = pixel(image, x, y);
            setPixel(image, x, y, {c.r * k, c.g * k, c.b * k, c.a});
        }
    }
}

Image outlined(const Image& image, int thickness, Color c) {
    Image out = blank(image.width, image.height);
    if (thickness <= 0) return image;
    const int t = thickness;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            float nearest = 1e30f;
            for (int dy = -t - 1; dy <= t + 1; ++dy) {
                for (int dx = -t - 1; dx <= t + 1; ++dx) {
                    // Positions outside the image read as clear, so the search may run over the
                    // edges. The cost per pixel grows with the square of the thickness.
                    if (pixel(image, x + dx, y + dy).a > 0.5f) {
                        nearest = std::min(nearest, std::sqrt(static_cast<float>(dx * dx + dy * dy)));
                    }
                }
            }
            // Full colour up to t - 0.5 from an opaque pixel's centre, then fading to nothing at t
            // + 0.5. With no opaque pixel in reach, nearest stays huge and the coverage is 0. The
            // result keeps the image's size, so a border needs clear margin around the art.
            blendPixel(out, x, y, c, clamp01(static_cast<float>(t) + 0.5f - nearest));
        }
    }
    // Comes second so that the original covers the border, which also lies beneath the opaque
    // pixels and shows through translucent ones.
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) blendPixel(out, x, y, pixel(image, x, y));
    }
    return out;
}

SpritePtr circleSprite(int diameterPx, Color c, float pixelsPerUnit) {
    Image image = blank(diameterPx, diameterPx);
    const float r = static_cast<float>(diameterPx) * 0.5f;
    // Half a pixel less than the picture's half width lets the soft edge reach zero right at the
    // border instead of being cut off.
    fillCircle(image, {r, r}, r - 0.5f, c);
    return Sprite::create(std::move(image), pixelsPerUnit, {0.5f, 0.5f}, Sprite::Wrap::Clamp, "circle");
}

SpritePtr roundedRectSprite(int widthPx, int heightPx, float cornerRadiusPx, Color fill,
                            float pixelsPerUnit) {
    Image image = blank(widthPx, heightPx);
    fillRoundedRect(image, {0, 0, static_cast<float>(widthPx), static_cast<float>(heightPx)}, cornerRadiusPx,
                    fill);
    return Sprite::create(std::move(image), pixelsPerUnit, {0.5f, 0.5f}, Sprite::Wrap::Clamp, "rounded rect");
}

SpritePtr softDotSprite(int diameterPx) {
    Image image = blank(diameterPx, diameterPx, Color::white().withAlpha(0.0f));
    const float r = static_cast<float>(diameterPx) * 0.5f;
    for (int y = 0; y < diameterPx; ++y) {
        for (int x = 0; x < diameterPx; ++x) {
            const Vec2 p{static_cast<float>(x) + 0.5f - r, static_cast<float>(y) + 0.5f - r};
            const float fall = clamp01(1.0f - p.magnitude() / r);
            // Overwrites instead of blending, so even fully transparent pixels keep white as their
            // colour. Halfway out, fall is 0.5 and so is the alpha.
            setPixel(image, x, y, Color::white().withAlpha(fall * fall * (3.0f - 2.0f * fall)));
        }
    }
    // With as many pixels per unit as the dot is wide, it measures one world unit whatever its
    // resolution.
    return Sprite::create(std::move(image), static_cast<float>(diameterPx), {0.5f, 0.5f}, Sprite::Wrap::Clamp,
                          "soft dot");
}

SpritePtr whiteSprite() {
    // 4 pixels at 4 per unit make a one-unit square, so an object's scale is directly the box's
    // size in world units.
    return Sprite::create(blank(4, 4, Color::white()), 4.0f, {0.5f, 0.5f}, Sprite::Wrap::Clamp, "white");
}

}  // namespace engine::art
