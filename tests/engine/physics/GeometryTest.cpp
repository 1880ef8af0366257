/*
 * Checks that splitting a polygon into convex pieces keeps its area, and that welding merges
 * points lying almost on top of each other. One table of outlines goes through the splitter and
 * the same loop tests each result, so a new shape needs only a row.
 */
#include <gtest/gtest.h>

#include "Geometry.h"

using namespace engine;
using namespace engine::detail::geometry;

namespace {

float totalArea(const std::vector<std::vector<Vec2>>& pieces) {
    float a = 0.0f;
    for (const auto& p : pieces) a += doubleSignedArea(p) * 0.5f;
    return a;
}

}  // namespace

TEST(PolygonPieces, KeepAreaWindingAndSizeLimit) {
    struct Case {
        const char* name;
        std::vector<Vec2> points;
        float area;
        std::size_t minPieces;
    };
    std::vector<Vec2> circle12;
    for (int i = 0; i < 12; ++i) {
        const float a = static_cast<float>(i) * kPi / 6.0f;
        circle12.push_back({std::cos(a), std::sin(a)});
    }
    const std::vector<Case> cases = {
        {"square cw", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 1.0f, 1},
        {"L", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 3.0f, 2},
        {"twelve-gon", circle12, 3.0f, 2},  // 12 * sin(30°) / 2
        {"flat corner", {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 3.0f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 8 caps the corners of a piece, so the twelve-gon must be cut although it is already
        // convex.
        const auto pieces = convexPieces(c.points, 8, 1e-6f);
        EXPECT_GE(pieces.size(), c.minPieces);
        EXPECT_NEAR(totalArea(pieces), c.area, 1e-4f);
        for (const auto& p : pieces) {
            EXPECT_LE(p.size(), 8u);
            // The clockwise square goes in with a doubled area of -2 and must come out positive.
            EXPECT_GT(doubleSignedArea(p), 0.0f);
            EXPECT_TRUE(isConvex(p));
        }
    }
    EXPECT_TRUE(convexPieces({{0, 0}, {1, 0}, {2, 0}}, 8, 1e-6f).empty());
    EXPECT_TRUE(convexPieces({{0, 0}, {1, 0}}, 8, 1e-6f).empty());
}

TEST(PolygonPieces, WeldDropsNearDuplicates) {
    // The last point lies 0.0005 from the first, so welding has to compare across the closing edge
    // too.
    const auto w = weld({{0, 0}, {0.001f, 0}, {1, 0}, {1, 1}, {0, 0.0005f}}, 0.0025f);
    EXPECT_EQ(w.size(), 3u);
}
