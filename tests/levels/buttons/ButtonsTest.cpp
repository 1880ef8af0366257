#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>
#include <utility>

#include "B1ButtonData.h"
#include "B1GameMode.h"
#include "B1InteractControllr.h"
#include "B1LightUpButton.h"
#include "B1ModelClick.h"
#include "B1ResetPlayer.h"
#include "B1SliderRate.h"
#include "ButtonsScene.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/RawInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiSystem.h"

using namespace engine;
using namespace kinesis::buttons;

namespace {

using Cells = std::set<std::pair<int, int>>;

const Color kOn{1, 0.8f, 0.2f, 1};
const Color kOff{0.2f, 0.2f, 0.3f, 1};

// A panel of `count` cells built without a canvas: the toggling needs none.
struct TestPanel {
    ObjectRef object;
    Ref<B1ButtonData> data;
    std::vector<Ref<B1LightUpButton>> cells;
};

TestPanel makePanel(World& w, int count = 9) {
    World::BuildScope scope(w);
    TestPanel p;
    p.object = w.createObject("panel");
    p.data = p.object->addComponent<B1ButtonData>();
    for (int i = 0; i < count; ++i) {
        ObjectRef cell = w.createObject("cell" + std::to_string(i), p.object);
        cell->addComponent<ui::Image>()->color = kOff;
        cell->addComponent<ui::Button>();
        auto light = cell->addComponent<B1LightUpButton>();
        light->buttonData = p.data;
        light->selectedColor = kOn;
        light->unselectedColor = kOff;
        p.data->ButtonList.push_back(light);
        p.cells.push_back(light);
    }
    return p;
}

Cells lit(const Ref<B1ButtonData>& data) {
    Cells out;
    for (const auto& [key, cell] : data->ButtonData) {
        if (cell->isSelected) out.insert({static_cast<int>(key.x), static_cast<int>(key.y)});
    }
    return out;
}

void press(const Ref<B1ButtonData>& data, int a, int b) {
    data->cellAt(Vec2{static_cast<float>(a), static_cast<float>(b)})->Click();
}

int count(const std::vector<std::string>& lines, const std::string& text) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), text));
}

const std::string kFinished = "Congratulations, you have finished the game!";

}  // namespace

TEST(B1ButtonData, NumbersCellsRowByRowInListOrder) {
    World w;
    TestPanel p = makePanel(w, 10);
    ASSERT_EQ(p.data->ButtonData.size(), 10u);
    for (int i = 0; i < 9; ++i) {
        const Vec2 expected{static_cast<float>(1 + i / 3), static_cast<float>(1 + i % 3)};
        EXPECT_EQ(p.cells[i]->position, expected) << i;
        EXPECT_EQ(p.data->ButtonData[i].first, expected) << "map runs in grid order";
        EXPECT_EQ(p.data->ButtonData[i].second, p.cells[i]);
    }
    EXPECT_EQ(p.cells[9]->position, (Vec2{4, 1}));  // the numbering has no bound
}

TEST(B1LightUpButton, PressOfTheCentreLightsItsRowAndColumnAndASecondPressUndoesIt) {
    World w;
    TestPanel p = makePanel(w);
    press(p.data, 2, 2);
    EXPECT_EQ(lit(p.data), (Cells{{2, 1}, {2, 2}, {2, 3}, {1, 2}, {3, 2}}));
    EXPECT_EQ(p.data->cellAt({2, 1})->getComponent<ui::Image>()->color, kOn);
    EXPECT_EQ(p.data->cellAt({1, 1})->getComponent<ui::Image>()->color, kOff);
    press(p.data, 2, 2);
    EXPECT_TRUE(lit(p.data).empty());
    for (const auto& c : p.cells) EXPECT_EQ(c->getComponent<ui::Image>()->color, kOff);
}

TEST(B1LightUpButton, PressesOfOppositeCornersOverlapOnTheirSharedCells) {
    World w;
    TestPanel p = makePanel(w);
    press(p.data, 1, 1);
    press(p.data, 3, 3);
    EXPECT_EQ(lit(p.data), (Cells{{1, 1}, {1, 2}, {2, 1}, {2, 3}, {3, 2}, {3, 3}}));
}

TEST(B1LightUpButton, ThePressedCellsColoursPaintEveryToggledCell) {
    World w;
    TestPanel p = makePanel(w);
    const Color otherOn{0, 1, 0, 1};
    const Color otherOff{0, 0, 1, 1};
    auto neighbour = p.data->cellAt({1, 2});
    neighbour->selectedColor = otherOn;
    neighbour->unselectedColor = otherOff;
    press(p.data, 1, 1);  // lights the neighbour in the pressed cell's colour
    EXPECT_EQ(neighbour->getComponent<ui::Image>()->color, kOn);
    press(p.data, 1, 2);  // the neighbour's own press paints its whole cross in its colours
    EXPECT_EQ(p.data->cellAt({1, 1})->getComponent<ui::Image>()->color, otherOff);
    EXPECT_EQ(p.data->cellAt({3, 2})->getComponent<ui::Image>()->color, otherOn);
}

TEST(B1LightUpButton, UnnumberedCellTogglesNothing) {
    World w;
    TestPanel p = makePanel(w);
    ObjectRef stray;
    Ref<B1LightUpButton> light;
    {
        World::BuildScope scope(w);
        stray = w.createObject("stray", p.object);
        stray->addComponent<ui::Button>();
        light = stray->addComponent<B1LightUpButton>();
        light->buttonData = p.data;  // in the panel, but not in its list
    }
    ASSERT_EQ(light->position, (Vec2{0, 0}));
    light->Click();
    EXPECT_TRUE(lit(p.data).empty());
}

TEST(B1LightUpButton, ClickOnALockedCellStillToggles) {
    World w;
    TestPanel p = makePanel(w);
    auto interact = p.object->addComponent<B1InteractControllr>();
    interact->UnInteractable();
    for (const auto& c : p.cells) EXPECT_FALSE(c->button->interactable);
    press(p.data, 3, 1);
    EXPECT_EQ(lit(p.data), (Cells{{3, 1}, {3, 2}, {3, 3}, {1, 1}, {2, 1}}));
    interact->Interactable();
    for (const auto& c : p.cells) EXPECT_TRUE(c->button->interactable);
}

TEST(B1ResetPlayer, ClearsEveryCellInItsOwnUnlitColour) {
    World w;
    TestPanel p = makePanel(w);
    auto reset = p.object->addComponent<B1ResetPlayer>();
    p.cells[4]->unselectedColor = Color{0.5f, 0.5f, 0.5f, 1};
    press(p.data, 1, 2);
    press(p.data, 2, 2);
    reset->ResetPlayer();
    EXPECT_TRUE(lit(p.data).empty());
    EXPECT_EQ(p.cells[4]->getComponent<ui::Image>()->color, (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(p.cells[0]->getComponent<ui::Image>()->color, kOff);
}

TEST(B1ModelClick, BuildsOnTopOfTheCurrentPatternWithTheSetNumberOfPresses) {
    World w;
    TestPanel p = makePanel(w);
    auto model = w.createObject("model")->addComponent<B1ModelClick>();
    model->buttonData = p.data;
    model->OperationTimes = 1;
    random::seed(1234);
    model->CreateModel();
    // One press lights exactly one cross of five cells.
    EXPECT_EQ(lit(p.data).size(), 5u);
    const Cells first = lit(p.data);
    // The same seed gives the same press; a second build on top of it cancels it.
    random::seed(1234);
    model->CreateModel();
    EXPECT_TRUE(lit(p.data).empty());
    // GetModelData lists the lit positions in grid order.
    press(p.data, 3, 3);
    press(p.data, 1, 1);
    EXPECT_EQ(model->GetModelData(), (std::vector<Vec2>{{1, 1}, {1, 2}, {2, 1}, {2, 3}, {3, 2}, {3, 3}}));
    (void)first;
}

// A panel short of cells: the presses that draw a missing position are
// skipped, the others toggle as usual, and the gap is reported once.
TEST(B1ModelClick, PressesThatFindNoCellAreSkippedAndReportedOnce) {
    World w;
    TestPanel p = makePanel(w, 4);  // (1, 1), (1, 2), (1, 3), (2, 1)
    auto model = w.createObject("model")->addComponent<B1ModelClick>();
    model->buttonData = p.data;
    model->OperationTimes = 12;
    ScopedLogCapture log(true);
    random::seed(99);
    model->CreateModel();
    model->CreateModel();

    // The same draws, played on a reference of the four positions.
    random::seed(99);
    Cells expected;
    int misses = 0;
    for (int i = 0; i < 24; ++i) {
        const int a = random::range(1, 4);
        const int b = random::range(1, 4);
        if (!(a == 1 || (a == 2 && b == 1))) {
            ++misses;
            continue;
        }
        for (const auto& [key, cell] : p.data->ButtonData) {
            const std::pair<int, int> k{static_cast<int>(key.x), static_cast<int>(key.y)};
            if (k.first != a && k.second != b) continue;
            if (!expected.erase(k)) expected.insert(k);
        }
    }
    ASSERT_GT(misses, 1) << "the seed draws several missing positions";
    ASSERT_LT(misses, 24);
    EXPECT_EQ(lit(p.data), expected);
    const auto warnings = log.texts(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("has no cell at"), std::string::npos);
}

// The whole level with its scene: panels, slider, game mode.
struct Level {
    World w;
    RawInput& raw = RawInput::of(w);
    ui::UiSystem& ui = ui::UiSystem::of(w);
    Ref<B1ButtonData> model;
    Ref<B1ButtonData> player;
    Ref<B1GameMode> mode;
    Ref<B1ModelClick> modelClick;
    Ref<ui::Slider> slider;
    Ref<B1SliderRate> rate;

    explicit Level(std::uint64_t seed, int operationTimes = kOperationTimes, int rateValue = kRate,
                   float wait = kWaitDuration) {
        random::seed(seed);
        raw.setScreenSize({1280, 720});
        w.scenes().add(4, "buttons", [=](World& world) {
            buildScene(world);
            // Scene values under test.
            world.find("GameMode")->getComponent<B1ModelClick>()->OperationTimes = operationTimes;
            world.find("GameMode")->getComponent<B1GameMode>()->WaitDuration = wait;
            world.find("ProgressSlider")->getComponent<B1SliderRate>()->rate = rateValue;
        });
        w.loadSceneNow(4);
        model = w.find("ModelPanel")->getComponent<B1ButtonData>();
        player = w.find("PlayerPanel")->getComponent<B1ButtonData>();
        mode = w.find("GameMode")->getComponent<B1GameMode>();
        modelClick = w.find("GameMode")->getComponent<B1ModelClick>();
        slider = w.find("ProgressSlider")->getComponent<ui::Slider>();
        rate = w.find("ProgressSlider")->getComponent<B1SliderRate>();
    }

    void frame() { w.frame(1.0f / 60.0f); }

    Vec2 screenOfCell(const Ref<B1ButtonData>& panel, int a, int b) {
        ui.layout();
        auto cell = panel->cellAt(Vec2{static_cast<float>(a), static_cast<float>(b)});
        return ui.localToScreen(cell->gameObject(), {0, 0}).value();
    }
    void clickCell(const Ref<B1ButtonData>& panel, int a, int b) {
        const Vec2 p = screenOfCell(panel, a, b);
        raw.post(raw::MouseMoveEvent{p});
        raw.post(raw::MouseButtonEvent{MouseButton::Left, true, p});
        frame();
        raw.post(raw::MouseButtonEvent{MouseButton::Left, false, p});
        frame();
    }
    bool locked(const Ref<B1ButtonData>& panel) const {
        return std::none_of(panel->ButtonList.begin(), panel->ButtonList.end(),
                            [](const Ref<B1LightUpButton>& c) { return c->button->interactable; });
    }
};

// The presses (each at most once) that turn an unlit panel into the pattern.
std::vector<std::pair<int, int>> solve(const Cells& target) {
    for (int mask = 0; mask < 512; ++mask) {
        Cells on;
        for (int i = 0; i < 9; ++i) {
            if (!(mask & (1 << i))) continue;
            const int pa = 1 + i / 3, pb = 1 + i % 3;
            for (int a = 1; a <= 3; ++a) {
                for (int b = 1; b <= 3; ++b) {
                    if (a != pa && b != pb) continue;
                    if (!on.erase({a, b})) on.insert({a, b});
                }
            }
        }
        if (on == target) {
            std::vector<std::pair<int, int>> presses;
            for (int i = 0; i < 9; ++i) {
                if (mask & (1 << i)) presses.push_back({1 + i / 3, 1 + i % 3});
            }
            return presses;
        }
    }
    return {};
}

TEST(ButtonLevel, PlayerCopiesTheModelWithThePointerAndTheNextRoundIsDealt) {
    ScopedLogCapture log(true);
    Level l(7, 3);
    l.frame();  // the model is dealt before the first frame
    const Cells model = lit(l.model);
    ASSERT_FALSE(model.empty()) << "seed 7 deals a non-empty first model";
    EXPECT_TRUE(lit(l.player).empty());
    EXPECT_TRUE(l.locked(l.model));  // the model starts locked in this scene
    EXPECT_FALSE(l.locked(l.player));

    // Pressing a model cell with the pointer does nothing while it is locked.
    l.clickCell(l.model, 2, 2);
    EXPECT_EQ(lit(l.model), model);

    const auto presses = solve(model);
    ASSERT_FALSE(presses.empty());
    for (std::size_t i = 0; i + 1 < presses.size(); ++i)
        l.clickCell(l.player, presses[i].first, presses[i].second);
    EXPECT_FALSE(l.mode->WinCoroutine);
    l.clickCell(l.player, presses.back().first, presses.back().second);
    // Won in the frame of the last click: both panels locked, the bar on its way up.
    EXPECT_TRUE(l.mode->WinCoroutine);
    EXPECT_TRUE(l.locked(l.player));
    EXPECT_TRUE(l.locked(l.model));
    EXPECT_EQ(lit(l.player), model);

    // During the wait the pointer cannot press, but Click still toggles.
    l.clickCell(l.player, 1, 1);
    EXPECT_EQ(lit(l.player), model);
    l.player->cellAt({1, 1})->Click();
    EXPECT_NE(lit(l.player), model);
    l.player->cellAt({1, 1})->Click();

    l.w.runFrames(static_cast<int>(kWaitDuration * 60) + 2);
    EXPECT_FALSE(l.mode->WinCoroutine);
    EXPECT_TRUE(lit(l.player).empty());  // cleared
    EXPECT_FALSE(l.locked(l.player));
    EXPECT_FALSE(l.locked(l.model));  // from now on the model takes presses too
    EXPECT_NEAR(l.slider->value(), 1.0f / kRate, 1e-5f);
    EXPECT_EQ(count(log.texts(LogLevel::Info), kFinished), 0);
}

TEST(ButtonLevel, EmptyModelIsWonAtOnceAndEveryRoundLastsTheWait) {
    ScopedLogCapture log(true);
    Level l(1, /*operationTimes*/ 0, /*rate*/ 10, /*wait*/ 0.5f);
    l.frame();
    EXPECT_TRUE(l.mode->WinCoroutine) << "won in the first frame without a press";
    EXPECT_TRUE(l.locked(l.player));
    // Count the rounds that start over three seconds: one per wait of 0.5 s.
    int rounds = 1;
    bool wasRunning = true;
    for (int i = 0; i < 180; ++i) {
        l.frame();
        const bool running = static_cast<bool>(l.mode->WinCoroutine);
        if (running && !wasRunning) ++rounds;
        wasRunning = running;
    }
    EXPECT_GE(rounds, 6);
    EXPECT_LE(rounds, 7);
}

TEST(ButtonLevel, RateFourFillsTheBarOnTheFourthWinAndTheFinishLineFollowsTheTween) {
    ScopedLogCapture log(true);
    // A wait longer than the bar's tween, so that the next round's tween does not overlap it.
    Level l(1, 0, /*rate*/ 4, /*wait*/ 1.5f);
    int wins = 0;
    bool wasRunning = false;
    int fourthWinFrame = -1;
    int firstFinishFrame = -1;
    for (int f = 0; f < 600; ++f) {
        log.clear();
        l.frame();
        const bool running = static_cast<bool>(l.mode->WinCoroutine);
        if (running && !wasRunning && ++wins == 4) fourthWinFrame = f;
        wasRunning = running;
        if (firstFinishFrame < 0 && count(log.texts(LogLevel::Info), kFinished) > 0) firstFinishFrame = f;
        if (firstFinishFrame >= 0) {
            EXPECT_EQ(count(log.texts(LogLevel::Info), kFinished), 1) << "once in every frame, frame " << f;
        }
    }
    ASSERT_GE(fourthWinFrame, 0);
    ASSERT_GE(firstFinishFrame, 0);
    // The fourth tween runs 1 s (60 frames) from the frame of the win; the
    // line appears in the frame after its last step.
    EXPECT_GE(firstFinishFrame - fourthWinFrame, 60);
    EXPECT_LE(firstFinishFrame - fourthWinFrame, 62);
    EXPECT_FLOAT_EQ(l.slider->value(), 1.0f);  // later rounds push the target past 1; the bar stays full
    EXPECT_GT(wins, 4);                        // and the rounds go on
}

// A rate below 1 fills the bar in one round, and says so once, not at every win.
TEST(ButtonLevel, ARateBelowOneFillsTheBarInOneRoundWithOneWarning) {
    for (int rateValue : {0, -3}) {
        SCOPED_TRACE(rateValue);
        ScopedLogCapture log(true);
        Level l(1, /*operationTimes*/ 0, rateValue, /*wait*/ 0.3f);
        int wins = 0;
        bool wasRunning = false;
        for (int f = 0; f < 180; ++f) {
            l.frame();
            const bool running = static_cast<bool>(l.mode->WinCoroutine);
            if (running && !wasRunning) ++wins;
            wasRunning = running;
            if (f == 61) {
                EXPECT_FLOAT_EQ(l.slider->value(), 1.0f) << "full one second after the first win";
            }
        }
        EXPECT_GE(wins, 5);
        EXPECT_EQ(count(log.texts(LogLevel::Warning), "B1SliderRate: rate " + std::to_string(rateValue) +
                                                          " is below 1; one round fills the bar"),
                  1);
        EXPECT_GT(count(log.texts(LogLevel::Info), kFinished), 0);
    }
}

TEST(ButtonLevel, AWaitThatIsNotANumberIsReportedAndTheRoundsStillEnd) {
    ScopedLogCapture log(true);
    Level l(1, /*operationTimes*/ 0, kRate, std::numeric_limits<float>::quiet_NaN());
    l.frame();
    ASSERT_TRUE(l.mode->WinCoroutine) << "an empty model is won in the first frame";
    // Each won round ends instead of waiting for ever, and the next one follows.
    int ended = 0;
    bool wasRunning = true;
    for (int i = 0; i < 20; ++i) {
        l.frame();
        const bool running = static_cast<bool>(l.mode->WinCoroutine);
        if (!running && wasRunning) ++ended;
        wasRunning = running;
    }
    EXPECT_GE(ended, 2);
    EXPECT_GT(l.slider->value(), 0.0f);
    EXPECT_EQ(count(log.texts(LogLevel::Warning),
                    "B1GameMode: WaitDuration is not a finite number; the next round follows at once"),
              1);
}

TEST(ButtonLevel, MissingSceneReferencesAreReportedOnceAndNothingBreaks) {
    ScopedLogCapture log(true);
    World w;
    {
        World::BuildScope scope(w);
        w.createObject("mode")->addComponent<B1GameMode>();
        w.createObject("model")->addComponent<B1ModelClick>()->OperationTimes = 5;
        w.createObject("bar")->addComponent<B1SliderRate>();
    }
    w.runFrames(10);
    const auto warnings = log.texts(LogLevel::Warning);
    EXPECT_EQ(count(warnings, "B1GameMode: Player or ModelClick is not set; rounds are not checked"), 1);
    EXPECT_EQ(count(warnings, "B1ModelClick: buttonData is not set; no model is built"), 1);
    EXPECT_EQ(count(warnings, "B1SliderRate on \"bar\": no slider on the object"), 1);
}
