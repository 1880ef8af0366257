#include <gtest/gtest.h>

#include "G1Button.h"
#include "HeadlessFrames.h"
#include "LayoutCheck.h"
#include "MirrorsLayout.h"
#include "MirrorsScene.h"
#include "engine/input/RawInput.h"
#include "engine/render/Camera.h"

using namespace engine;
using namespace kinesis::mirrors;
using test_support::LayoutCheck;
using test_support::Role;

namespace {

struct Shown : test_support::ShownScene {
    explicit Shown(Vec2 size) : ShownScene(size, 7, 3, "mirrors", buildScene) {}

    // The grid's cells and the texts from the interface; the board, the
    // emitter and the target through the camera.
    LayoutCheck check() {
        LayoutCheck c(w);
        c.collectInterface();
        c.addWorldObject(w.find("Board"), Role::Area);
        c.addWorldObject(w.find("StartPoint"), Role::Area);
        c.addWorldObject(w.find("EndPoint"), Role::Area);
        return c;
    }
};

class MirrorsLayoutAt : public ::testing::TestWithParam<Vec2> {};

}  // namespace

// The whole board with its emitter and target shows, with every cell
// pressable and the texts beside or above it, clear of the cells.
TEST_P(MirrorsLayoutAt, TheBoardItsCellsAndTheTextsAllShowApart) {
    Shown s(GetParam());
    ASSERT_TRUE(s.p) << "no headless renderer";
    const LayoutCheck c = s.check();
    test_support::expectLayoutFine(c);
    // Every one of the 90 cells and both texts were found.
    int cells = 0;
    for (const auto& r : c.rects()) cells += r.role == Role::Control ? 1 : 0;
    EXPECT_EQ(cells, kColumns * kRows);
    EXPECT_TRUE(c.find("Texts/Title"));
    EXPECT_TRUE(c.find("Texts/Hint"));
    // The board is centred along the side the texts leave free.
    const auto* board = c.find("Board");
    ASSERT_TRUE(board);
    const Vec2 view = GetParam();
    if (s.w.findComponent<MirrorsLayout>()->textsBeside()) {
        EXPECT_NEAR(board->rect.center().y, view.y * 0.5f, 2.0f);
    } else {
        EXPECT_NEAR(board->rect.center().x, view.x * 0.5f, 2.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Views, MirrorsLayoutAt, ::testing::ValuesIn(test_support::checkedViewSizes()),
                         [](const auto& info) { return test_support::sizeName(info.param); });
// A 4:3 window, where the texts once lay over the board's right column.
INSTANTIATE_TEST_SUITE_P(FourByThree, MirrorsLayoutAt, ::testing::Values(Vec2{960, 720}),
                         [](const auto& info) { return test_support::sizeName(info.param); });

// A window turned from wide to tall lays the level out again: the texts move
// above the board and everything still fits.
TEST(MirrorsLayout, AResizedViewIsLaidOutAgain) {
    Shown s({1280, 720});
    ASSERT_TRUE(s.p) << "no headless renderer";
    auto layout = s.w.findComponent<MirrorsLayout>();
    EXPECT_TRUE(layout->textsBeside());
    ASSERT_TRUE(test_support::resizeView(s.w, s.p, {720, 1280}));
    s.w.runFrames(2);
    EXPECT_FALSE(layout->textsBeside());
    test_support::expectLayoutFine(s.check());
    ASSERT_TRUE(test_support::resizeView(s.w, s.p, {800, 600}));
    s.w.runFrames(2);
    EXPECT_TRUE(layout->textsBeside());
    test_support::expectLayoutFine(s.check());
}

// On a phone held upright the corner cells, once off the screen, take a tap
// where they are drawn: a tap on each of the four places a mirror there.
TEST(MirrorsLayout, TheCornerCellsTakeATapWhereTheyAreDrawnOnATallView) {
    Shown s({720, 1280});
    ASSERT_TRUE(s.p) << "no headless renderer";
    const LayoutCheck c = s.check();
    std::int64_t finger = 1;
    for (const char* cell :
         {"Grid/Column1/Cell1", "Grid/Column1/Cell10", "Grid/Column9/Cell1", "Grid/Column9/Cell10"}) {
        SCOPED_TRACE(cell);
        const auto* r = c.find(cell);
        ASSERT_TRUE(r);
        auto& raw = RawInput::of(s.w);
        raw.post(raw::TouchEvent{finger, raw::TouchEvent::Phase::Down, r->rect.center()});
        s.w.frame(1.0f / 60.0f);
        raw.post(raw::TouchEvent{finger++, raw::TouchEvent::Phase::Up, r->rect.center()});
        s.w.runFrames(2);
        EXPECT_TRUE(r->object->getComponent<G1Button>()->hasMirror());
    }
}
