#include <gtest/gtest.h>

#include "G1Mirror.h"
#include "G1SetTargetPosition.h"
#include "MirrorsTestKit.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectLayout.h"

using namespace mirrors_test;

namespace {

constexpr float kStep = 0.02f;

// A 3 by 3 grid on a world canvas, cell (c, r) centred at world (c - 2, r - 2),
// a mirror cloner, and lines that each end on their own probe wall far from
// the grid, so that every trace of a line logs its probe's name once.
struct Bench {
    World w;
    Ref<G1ButtonData> grid;
    Ref<G1CloneMorror> cloner;
    ObjectRef mirrorTemplate;
    std::vector<Beam> beams;

    explicit Bench(int lines = 1) {
        World::BuildScope scope(w);
        ObjectRef canvas = w.createObject("Grid");
        canvas->setLocalScale({0.01f, 0.01f, 1});
        canvas->addComponent<ui::RectLayout>()->setSizeDelta({300, 300});
        canvas->addComponent<ui::Canvas>()->mode = ui::Canvas::Mode::World;
        grid = canvas->addComponent<G1ButtonData>();

        mirrorTemplate = mirror(w, {0, 0}, 45, "MirrorTemplate");
        mirrorTemplate->addComponent<G1Mirror>();
        mirrorTemplate->setActive(false);
        ObjectRef clonerObject = w.createObject("MirrorCloner");
        clonerObject->addComponent<G1SetTargetPosition>()->buttonData = grid;
        cloner = clonerObject->addComponent<G1CloneMorror>();
        cloner->Mirror = mirrorTemplate;

        for (int i = 0; i < lines; ++i) {
            const float y = 5.0f + static_cast<float>(i);
            beams.push_back(beam(w, {5, y, 1}, {1, 0, 0}));
            box(w, "Probe" + std::to_string(i), {9, y}, {0.4f, 0.4f});
        }
        for (int c = 1; c <= 3; ++c) {
            ObjectRef column = w.createObject("Column", canvas);
            column->addComponent<ui::RectLayout>()->set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                                        {(c - 2) * 100.0f, 0}, {100, 300});
            grid->Columns.push_back(column);
            for (int r = 1; r <= 3; ++r) {
                ObjectRef cell = w.createObject("Cell", column);
                cell->addComponent<ui::RectLayout>()->set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                                          {0, (r - 2) * 100.0f}, {90, 90});
                auto button = cell->addComponent<G1Button>();
                button->cloneMorror = cloner;
                for (const Beam& b : beams) button->Lines.push_back(b.line);
            }
        }
    }

    Ref<G1Button> button(int c, int r) const {
        return grid->Buttons.at(Vec2{static_cast<float>(c), static_cast<float>(r)})->getComponent<G1Button>();
    }
    std::vector<ObjectRef> mirrors() const {
        std::vector<ObjectRef> out;
        for (int i = 0; i < cloner->gameObject().childCount(); ++i)
            out.push_back(cloner->gameObject().child(i));
        return out;
    }
    void run(int frames) { w.runFrames(frames, kStep); }
};

float zAngle(const ObjectRef& o) {
    return o->eulerAngles().z;
}

}  // namespace

TEST(G1Button, PressesCyclePlaceTurnRemoveAndEachReTracesAfterATenth) {
    Bench bench;
    bench.run(1);  // the lines' first trace
    ScopedLogCapture log(true);
    auto button = bench.button(3, 1);
    auto traces = [&] { return count(log.texts(), "Probe0"); };

    // 1: a mirror with the template's rotation, on the cell, under the cloner.
    button->CloneMirror();
    auto mirrors = bench.mirrors();
    ASSERT_EQ(mirrors.size(), 1u);
    EXPECT_TRUE(mirrors[0]->activeSelf());
    EXPECT_EQ(mirrors[0]->getComponent<G1Mirror>()->MyPositionNumber, (Vec2{3, 1}));
    EXPECT_NEAR(mirrors[0]->position().x, 1.0f, 1e-5f);
    EXPECT_NEAR(mirrors[0]->position().y, -1.0f, 1e-5f);
    EXPECT_EQ(mirrors[0]->position().z, 1.0f);
    EXPECT_NEAR(zAngle(mirrors[0]), 45.0f, 1e-3f);
    EXPECT_TRUE(button->hasMirror());
    EXPECT_FALSE(button->mirrorTurned());
    bench.run(4);
    EXPECT_EQ(traces(), 0);  // 0.08 s: the old beam still shows
    bench.run(2);
    EXPECT_EQ(traces(), 1);
    bench.run(20);
    EXPECT_EQ(traces(), 1);

    // 2: turned to -45 degrees.
    button->CloneMirror();
    ASSERT_EQ(bench.mirrors().size(), 1u);
    EXPECT_NEAR(zAngle(bench.mirrors()[0]), 315.0f, 1e-3f);
    EXPECT_TRUE(button->mirrorTurned());
    bench.run(6);
    EXPECT_EQ(traces(), 2);

    // 3: removed at the end of the frame.
    button->CloneMirror();
    EXPECT_FALSE(button->hasMirror());
    EXPECT_FALSE(button->mirrorTurned());
    bench.run(1);
    EXPECT_TRUE(bench.mirrors().empty());
    bench.run(5);
    EXPECT_EQ(traces(), 3);

    // 4: a fresh mirror with the template's rotation again.
    button->CloneMirror();
    ASSERT_EQ(bench.mirrors().size(), 1u);
    EXPECT_NEAR(zAngle(bench.mirrors()[0]), 45.0f, 1e-3f);
    bench.run(6);
    EXPECT_EQ(traces(), 4);
    EXPECT_TRUE(log.texts(LogLevel::Warning).empty());
}

TEST(G1Button, OnlyTheMirrorsOfItsOwnCellAreTurnedAndRemoved) {
    Bench bench;
    bench.run(1);
    bench.button(1, 1)->CloneMirror();
    bench.button(2, 2)->CloneMirror();
    bench.button(2, 2)->CloneMirror();  // turned
    auto mirrors = bench.mirrors();
    ASSERT_EQ(mirrors.size(), 2u);
    EXPECT_NEAR(zAngle(mirrors[0]), 45.0f, 1e-3f);
    EXPECT_NEAR(zAngle(mirrors[1]), 315.0f, 1e-3f);
    bench.button(2, 2)->CloneMirror();  // removed
    bench.run(1);
    mirrors = bench.mirrors();
    ASSERT_EQ(mirrors.size(), 1u);
    EXPECT_EQ(mirrors[0]->getComponent<G1Mirror>()->MyPositionNumber, (Vec2{1, 1}));
}

TEST(G1Button, QuickPressesOnTwoCellsTraceOncePerPressEachATenthAfterItsOwn) {
    Bench bench;
    bench.run(1);
    ScopedLogCapture log(true);
    auto traces = [&] { return count(log.texts(), "Probe0"); };
    bench.button(1, 1)->CloneMirror();
    bench.run(3);  // 0.06 s
    bench.button(3, 3)->CloneMirror();
    bench.run(3);  // 0.12 s after the first press, 0.06 s after the second
    EXPECT_EQ(traces(), 1);
    bench.run(3);
    EXPECT_EQ(traces(), 2);
    bench.run(10);
    EXPECT_EQ(traces(), 2);
}

TEST(G1Button, ReTracesLinesWhoseOwnObjectIsActiveWhateverTheirParents) {
    Bench bench(2);
    bench.run(1);
    // Line 0 switched off itself; line 1 switched off through its parent.
    bench.beams[0].object->setActive(false);
    ObjectRef holder = bench.w.createObject("Holder");
    bench.beams[1].object->setParent(holder);
    holder->setActive(false);
    ASSERT_TRUE(bench.beams[1].object->activeSelf());
    ScopedLogCapture log(true);
    bench.button(2, 2)->CloneMirror();
    bench.run(6);
    EXPECT_EQ(count(log.texts(), "Probe0"), 0);
    EXPECT_EQ(count(log.texts(), "Probe1"), 1);
}

TEST(G1Button, NoReTraceWhileTheTimeScaleIsZero) {
    Bench bench;
    bench.run(1);
    ScopedLogCapture log(true);
    bench.w.setTimeScale(0);
    bench.button(2, 2)->CloneMirror();
    ASSERT_EQ(bench.mirrors().size(), 1u);  // the press itself still acts
    bench.run(300);
    EXPECT_EQ(count(log.texts(), "Probe0"), 0);
    bench.w.setTimeScale(1);
    bench.run(6);
    EXPECT_EQ(count(log.texts(), "Probe0"), 1);
}

TEST(G1Button, APressThatFindsNoMirrorKeepsItsStateAndStillReTraces) {
    Bench bench;
    bench.run(1);
    auto button = bench.button(2, 2);
    button->CloneMirror();
    bench.w.destroy(bench.mirrors()[0]);  // gone behind the button's back
    bench.run(1);
    ScopedLogCapture log(true);
    button->CloneMirror();
    EXPECT_TRUE(button->hasMirror());
    EXPECT_FALSE(button->mirrorTurned());
    button->CloneMirror();  // the same step is tried again
    EXPECT_FALSE(button->mirrorTurned());
    bench.run(6);
    EXPECT_EQ(count(log.texts(), "Probe0"), 3);  // the placing press's trace too
}

TEST(G1Button, BrokenReferencesAreLoggedAndThePressStaysSafe) {
    Bench bench;
    bench.run(1);
    ScopedLogCapture log(true);

    auto noCloner = bench.button(1, 1);
    noCloner->cloneMorror = {};
    noCloner->CloneMirror();
    EXPECT_FALSE(noCloner->hasMirror());

    // A template without G1Mirror could never be found again: not cloned.
    auto button = bench.button(2, 2);
    bench.cloner->Mirror = bench.w.createObject("Bare");
    button->CloneMirror();
    EXPECT_TRUE(bench.mirrors().empty());
    bench.cloner->Mirror = {};
    bench.button(3, 3)->CloneMirror();
    EXPECT_TRUE(bench.mirrors().empty());

    // A line that is gone is skipped.
    bench.w.destroy(bench.beams[0].object);
    bench.run(7);
    const auto warnings = log.texts(LogLevel::Warning);
    EXPECT_EQ(warnings.size(), 6u);  // three presses, three lines gone
    EXPECT_EQ(count(log.texts(), "Probe0"), 0);
}
