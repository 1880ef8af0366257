/*
 * Breaks a text into lines, picks a font size in pixels and draws each line as a textured quad
 * from the top down. The lines and the size are cached in layout_ and worked out again only when
 * the text, the size limits, the wrapping, the spacing or the available space changes. Measuring
 * is done in device pixels and placement in local units, with the context's pixels per unit
 * converting between them. Along the way drawn_ gathers the bounds of what shows inside the clip.
 */
#include "engine/ui/Label.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/ui/RectLayout.h"

namespace engine::ui {

namespace {

// Reads the length of a UTF-8 sequence from its lead byte: 0xC3 shifted right by 5 is 6, so it
// starts a sequence of 2 bytes.
std::size_t codePointLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;  // a stray byte counts on its own
}

// The quad may be turned, so the box is taken over all four corners and not from two opposite
// ones.
Rect boundsOf(const std::array<Vec2, 4>& q) {
    float x0 = q[0].x, y0 = q[0].y, x1 = q[0].x, y1 = q[0].y;
    for (const Vec2& p : q) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect unite(const Rect& a, const Rect& b) {
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x + a.width, b.x + b.width) - x0,
            std::max(a.y + a.height, b.y + b.height) - y0};
}

// The part of r inside the clip, if any shows.
std::optional<Rect> shown(const Rect& r, const std::optional<Rect>& clip) {
    if (!clip) return r;
    const float x0 = std::max(r.x, clip->x), y0 = std::max(r.y, clip->y);
    const float x1 = std::min(r.x + r.width, clip->x + clip->width);
    const float y1 = std::min(r.y + r.height, clip->y + clip->height);
    // Rectangles that merely touch have no area in common and count as not shown.
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

void trimTrailingSpaces(std::string& s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
}

}  // namespace

// Splits at newlines first, then wraps each paragraph to maxWidth; a negative maxWidth turns
// wrapping off. There is at least one line in the result: an empty text gives one empty line, and
// "a\n" gives "a" and an empty line.
std::vector<std::string> Label::breakLines(const std::string& text, float maxWidth,
                                           const std::function<float(std::string_view)>& width) {
    std::vector<std::string> lines;
    std::size_t paraStart = 0;
    while (true) {
        const std::size_t nl = text.find('\n', paraStart);
        const std::string para =
            text.substr(paraStart, nl == std::string::npos ? std::string::npos : nl - paraStart);
        if (maxWidth < 0.0f) {
            lines.push_back(para);
        } else {
            // Greedy: grow the line a code point at a time; on overflow break
            // after the line's last space, or before the code point.
            std::size_t start = 0;
            while (start < para.size()) {
                std::size_t end = start;
                std::size_t lastSpace = std::string::npos;
                while (end < para.size()) {
                    // The min keeps a sequence that is cut off at the end of the text from
                    // reaching past it.
                    const std::size_t next =
                        std::min(para.size(), end + codePointLength(static_cast<unsigned char>(para[end])));
                    // The first code point of a line is taken even when it is wider than maxWidth.
                    // Otherwise a very narrow rectangle would never let start move on.
                    if (end > start && width(std::string_view(para).substr(start, next - start)) > maxWidth)
                        break;
                    if (para[end] == ' ') lastSpace = end;
                    end = next;
                }
                // With room for four characters, "ab cd" overflows at the d; the last space is at
                // 2, so end becomes 3 and the lines are "ab" and "cd". If the overflowing
                // character is itself a space, the word before it is whole and no step back is
                // needed. A space at the very start is no break point, as it would leave an empty
                // line.
                if (end < para.size() && para[end] != ' ' && lastSpace != std::string::npos &&
                    lastSpace > start)
                    end = lastSpace + 1;
                std::string line = para.substr(start, end - start);
                trimTrailingSpaces(line);
                lines.push_back(std::move(line));
                start = end;
                while (start < para.size() && para[start] == ' ') ++start;  // no line starts with a space
            }
            // The loop above adds nothing for an empty paragraph, yet a blank line must keep its
            // height.
            if (para.empty()) lines.emplace_back();
        }
        if (nl == std::string::npos) break;
        paraStart = nl + 1;
    }
    return lines;
}

void Label::draw(DrawContext& ctx, const Rect& rect) {
    // Cleared before the early returns, so a label that draws nothing reports no bounds from an
    // earlier frame.
    drawn_.reset();
    Rect r = rect;
    const Color c = drawColor(ctx.alpha);
    if (c.a <= 0.0f || text.empty()) return;
    const float ppu = ctx.pixelsPerUnit();
    if (ppu <= 0.0f) return;
    // A font size of 20 at 1.5 pixels per unit gives 30. The clamp holds the result between 1 and
    // 512 pixels.
    const int largest = std::clamp(static_cast<int>(std::lround(fontSize * ppu)), 1, 512);
    // Shrinking and fitHeight exclude each other: one fits the text to the rectangle, the other
    // the rectangle to the text.
    const bool shrink = minFontSize > 0.0f && minFontSize < fontSize && !fitHeight;
    const int smallest =
        shrink ? std::clamp(static_cast<int>(std::lround(minFontSize * ppu)), 1, largest) : largest;
    const float maxWidth = wrap ? r.width * ppu : -1.0f;
    const float maxHeight = shrink ? r.height * ppu : -1.0f;

    // The half-pixel tolerance stops tiny changes in the rectangle from causing a new layout,
    // which measures the text many times. Any new input that affects the lines must be added both
    // to this test and to the copies below.
    if (layout_.text != text || layout_.largest != largest || layout_.smallest != smallest ||
        layout_.wrap != wrap || layout_.spacing != lineSpacing ||
        std::fabs(layout_.maxWidth - maxWidth) > 0.5f || std::fabs(layout_.maxHeight - maxHeight) > 0.5f) {
        layout_.text = text;
        layout_.largest = largest;
        layout_.smallest = smallest;
        layout_.maxWidth = maxWidth;
        layout_.maxHeight = maxHeight;
        layout_.wrap = wrap;
        layout_.spacing = lineSpacing;
        auto breakAt = [&](int px) {
            return breakLines(text, maxWidth,
                              [&](std::string_view s) { return ctx.text.measure(ctx.device, s, px).x; });
        };
        // The largest size at which the lines fit the rectangle, down to the smallest allowed.
        auto fits = [&](int px, const std::vector<std::string>& lines) {
            // Measuring an empty string yields the height of one line at this size.
            const float height =
                ctx.text.measure(ctx.device, "", px).y * lineSpacing * static_cast<float>(lines.size());
            if (height > maxHeight + 0.5f) return false;
            for (const std::string& line : lines) {
                // Needed even after breaking: without wrap the lines have no width limit, and with
                // it a single wide code point can still stick out.
                if (ctx.text.measure(ctx.device, line, px).x > r.width * ppu + 0.5f) return false;
            }
            return true;
        };
        layout_.pixelSize = largest;
        layout_.lines = breakAt(largest);
        if (smallest < largest && !fits(largest, layout_.lines)) {
            int lo = smallest, hi = largest - 1;  // hi: the largest size not yet ruled out
            std::vector<std::string> best = breakAt(smallest);
            // A binary search in which lo is a size that fits, or the smallest allowed, and best
            // holds its lines. Rounding mid up makes lo = mid move forward. From 10 to 19 with 16
            // as the answer it tries 15, 17 and 16. If no size fits, the smallest is used.
            while (lo < hi) {
                const int mid = (lo + hi + 1) / 2;
                std::vector<std::string> lines = breakAt(mid);
                if (fits(mid, lines)) {
                    lo = mid;
                    best = std::move(lines);
                } else {
                    hi = mid - 1;
                }
            }
            layout_.pixelSize = lo;
            layout_.lines = std::move(best);
        }
    }
    const int px = layout_.pixelSize;

    const float lineHeight = ctx.text.measure(ctx.device, "", px).y * lineSpacing / ppu;
    const float total = lineHeight * static_cast<float>(layout_.lines.size());
    if (fitHeight && std::fabs(r.height - total) > 0.5f) {
        // The rectangle follows the text, growing or shrinking about its pivot.
        if (auto own = getComponent<RectLayout>()) {
            own->setSize({r.width, total});
            // The rectangle is read again because its y depends on the pivot as well as on the new
            // height.
            r = own->rect();
        }
    }
    // The enumeration must run left to right and then top to bottom: 5 gives column 2 and row 1,
    // so middle right.
    const int a = static_cast<int>(alignment);
    const int column = a % 3;  // left, centre, right
    const int row = a / 3;     // upper, middle, lower
    float top = r.y + r.height;
    // y grows upwards and top is the upper edge of the first line. A height of 100 and a total of
    // 40 put it at r.y + 70, with 30 free above and below.
    if (row == 1) top = r.y + (r.height + total) * 0.5f;
    if (row == 2) top = r.y + total;

    for (const std::string& line : layout_.lines) {
        const TextCache::Entry& e = ctx.text.line(ctx.device, line, px);
        // A line without a texture draws nothing, but top still moves down past it.
        if (e.texture) {
            const float w = e.size.x / ppu;
            const float h = e.size.y / ppu;
            float left = r.x;
            if (column == 1) left = r.x + (r.width - w) * 0.5f;
            if (column == 2) left = r.x + r.width - w;
            // Extra line spacing is split evenly: a line height of 24 and a texture height of 20
            // leave 2 above the glyphs.
            const float lineTop = top - (lineHeight - h) * 0.5f;
            auto q = ctx.quad({left, lineTop - h, w, h});
            // Whole pixels keep the glyphs sharp.
            const Vec2 snap{std::round(q[1].x) - q[1].x, std::round(q[1].y) - q[1].y};
            for (Vec2& p : q) p += snap;
            ctx.device.drawQuad(e.texture, {q[1], q[2], q[3], q[0]},
                                {Vec2{0, 0}, Vec2{1, 0}, Vec2{1, 1}, Vec2{0, 1}}, c);
            if (const auto b = shown(boundsOf(q), ctx.clip)) drawn_ = drawn_ ? unite(*drawn_, *b) : *b;
        }
        top -= lineHeight;
    }
}

}  // namespace engine::ui
