/*
 * Builds the mirror beam level in one pass and leaves its running to the components it attaches. A
 * click on a cell goes from its button to that cell's G1Button, which holds the one shared beam
 * line and the one shared mirror cloner. The start, the end, the cloner and the rock placer all
 * refer to the same G1ButtonData, which lists the grid's columns. Objects are made before whatever
 * refers to them, so the beam and the cloner come before the cells, and the layout on the camera
 * comes last.
 */
#include "MirrorsScene.h"

#include <string>

#include "G1Button.h"
#include "G1ButtonData.h"
#include "G1CloneMorror.h"
#include "G1CloneRock.h"
#include "G1Line.h"
#include "G1LineCollider.h"
#include "G1Mirror.h"
#include "G1PointsControl.h"
#include "G1SetTargetPosition.h"
#include "MirrorsArt.h"
#include "MirrorsLayout.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Build.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiSystem.h"

namespace kinesis::mirrors {

using namespace engine;

namespace {

constexpr Color kBackdrop = Color::rgb8(16, 14, 26);
constexpr Color kTitle = Color::rgb8(244, 236, 224);
constexpr Color kHint = Color::rgb8(168, 160, 196);
constexpr Color kBeamStart = Color::rgb8(255, 90, 80);
constexpr Color kBeamEnd = Color::rgb8(255, 190, 120);

// Canvas units per world unit on the grid's world canvas.
constexpr float kUnits = 100.0f;
// Used for both the mirror's picture and its edge collider, so that the beam meets the mirror
// where it is drawn. At 45 degrees each half of 0.42 reaches about 0.3 across and up, which stays
// inside the cell's half of 0.5.
constexpr float kMirrorLength = 0.84f;

// The orders used below, from back to front: board -11, rocks 1, beam 2, mirrors 3, start and end
// 4. The beam therefore shows over rocks but under mirrors and its own emitter.
Ref<SpriteRenderer> sprite(ObjectRef o, SpritePtr s, int order) {
    auto r = o->addComponent<SpriteRenderer>();
    r->sprite = std::move(s);
    r->sortingOrder = order;
    return r;
}

void wall(World& w, const std::string& side, Vec2 centre, Vec2 size) {
    ObjectRef o = w.createObject("Wall" + side);
    o->setLayer(kObstacleLayer);
    o->setPosition({centre.x, centre.y, 1});
    o->addComponent<BoxCollider2D>()->setSize(size);
}

void label(World& w, ObjectRef canvas, const std::string& name, const std::string& text,
           const ui::Placement& at, float fontSize, ui::TextAlign align, Color c) {
    ObjectRef o = ui::createElement(w, name, canvas, at);
    auto l = o->addComponent<ui::Label>();
    l->text = text;
    l->fontSize = fontSize;
    l->alignment = align;
    l->color = c;
}

}  // namespace

void buildScene(World& w) {
    ui::UiSystem::of(w);
    Physics2D::of(w);
    w.setLayerName(kMirrorLayer, "G1_Mirror");
    w.setLayerName(kObstacleLayer, "G1_Obstacle");
    w.setLayerName(kDestinationLayer, "G1_Destination");
    w.setLayerName(kBeamLayer, "G1_Beam");
    // The beam's own layer is left out, because the beam carries an edge collider on kBeamLayer
    // and could otherwise hit itself. A new kind of object meets the beam only if its layer is
    // listed here.
    const LayerMask beamHits = LayerMask::of({kMirrorLayer, kObstacleLayer, kDestinationLayer});

    ObjectRef cam = w.createObject("Main Camera");
    cam->setPosition({0, 0, -10});
    auto camera = cam->addComponent<Camera>();
    camera->background = kBackdrop;

    ObjectRef board = w.createObject("Board");
    board->setPosition(kGridCentre);
    // One picture of the board and all its tiles: a single copy per frame.
    sprite(board, art::board(kColumns, kRows, kCellSize), -11);

    // The beam ends on the rim instead of running off the board.
    const float halfW = kColumns * kCellSize * 0.5f;
    const float halfH = kRows * kCellSize * 0.5f;
    const Vec2 mid = kGridCentre.xy();
    // Each wall is 0.2 thick and begins where the cells end: with halfH at 5 the top one is
    // centred at y 5.1 and covers 5.0 to 5.2, within the rim of 0.3. The extra 0.4 of length
    // carries a wall 0.2 past the cells at both ends, so neighbours overlap at the corners and
    // leave no gap.
    wall(w, "Top", {mid.x, mid.y + halfH + 0.1f}, {2 * halfW + 0.4f, 0.2f});
    wall(w, "Bottom", {mid.x, mid.y - halfH - 0.1f}, {2 * halfW + 0.4f, 0.2f});
    wall(w, "Left", {mid.x - halfW - 0.1f, mid.y}, {0.2f, 2 * halfH + 0.4f});
    wall(w, "Right", {mid.x + halfW + 0.1f, mid.y}, {0.2f, 2 * halfH + 0.4f});

    // Start point and its beam.
    ObjectRef start = w.createObject("StartPoint");
    start->setTag("G1_StartingPoint");
    sprite(start, art::emitter(), 4);
    ObjectRef beam = w.createObject("Beam", start);
    beam->setLayer(kBeamLayer);
    auto lineRenderer = beam->addComponent<LineRenderer>();
    // Points are local to the Beam object, a child of StartPoint, so the beam begins at {0, 0} on
    // the start wherever that is moved.
    lineRenderer->useWorldSpace = false;
    lineRenderer->setPositions({{0, 0, 0}});
    lineRenderer->setWidth(0.09f);
    lineRenderer->startColor = kBeamStart;
    lineRenderer->endColor = kBeamEnd;
    lineRenderer->sortingOrder = 2;
    beam->addComponent<EdgeCollider2D>()->setPoints({{0, 0}});
    auto lineCollider = beam->addComponent<G1LineCollider>();
    auto line = beam->addComponent<G1Line>();
    line->Distance = kRayDistance;
    line->InitDirection = {1, 0, 0};
    line->_layer = beamHits;
    line->_lineColliders = lineCollider;

    ObjectRef end = w.createObject("EndPoint");
    end->setTag("G1_Destination");
    end->setLayer(kDestinationLayer);
    end->addComponent<CircleCollider2D>()->setRadius(0.32f);
    sprite(end, art::target(), 4);

    // Templates.
    ObjectRef rock = w.createObject("Rock");
    rock->setLayer(kObstacleLayer);
    rock->addComponent<BoxCollider2D>()->setSize({0.8f, 0.8f});
    sprite(rock, art::rock(), 1);
    // Switched off, the template is neither drawn nor hit; it only serves as the source given to
    // G1CloneRock. The mirror template below is treated the same way.
    rock->setActive(false);

    ObjectRef mirror = w.createObject("Mirror");
    mirror->setTag("G1_Mirror");
    mirror->setLayer(kMirrorLayer);
    mirror->setEulerAngles({0, 0, 45});
    mirror->addComponent<EdgeCollider2D>()->setPoints(
        {{-kMirrorLength * 0.5f, 0}, {kMirrorLength * 0.5f, 0}});
    mirror->addComponent<G1Mirror>();
    sprite(mirror, art::mirror(kMirrorLength), 3);
    mirror->setActive(false);

    // The grid: a world canvas whose units are hundredths of a world unit.
    ObjectRef grid = w.createObject("Grid");
    grid->setLocalScale({1 / kUnits, 1 / kUnits, 1});
    // The layout owns the canvas's x and y: the grid's place is its anchored position.
    auto gridLayout = grid->addComponent<ui::RectLayout>();
    gridLayout->setSizeDelta({kColumns * kCellSize * kUnits, kRows * kCellSize * kUnits});
    gridLayout->setAnchoredPosition(kGridCentre.xy());
    grid->addComponent<ui::Canvas>()->mode = ui::Canvas::Mode::World;
    auto gridData = grid->addComponent<G1ButtonData>();

    // Gives an object a G1SetTargetPosition on the shared grid data. Columns is still empty here
    // and is filled by the cell loop further down, so no cell can be looked up through it before
    // that loop has run.
    auto targetOn = [&](ObjectRef o) {
        auto t = o->addComponent<G1SetTargetPosition>();
        t->buttonData = gridData;
        return t;
    };
    auto startTarget = targetOn(start);
    auto endTarget = targetOn(end);

    ObjectRef cloner = w.createObject("MirrorCloner");
    targetOn(cloner);
    auto cloneMorror = cloner->addComponent<G1CloneMorror>();
    cloneMorror->Mirror = mirror;

    ObjectRef placer = w.createObject("RockPlacer");
    targetOn(placer);
    auto cloneRock = placer->addComponent<G1CloneRock>();
    cloneRock->Rock = rock;
    cloneRock->cloneNum = kObstacles;

    // A cell at rest draws nothing: its faint light is in the board's
    // picture. Hover and press draw over that light, at the alpha that
    // gives the same light as before, over the bare tile.
    auto over = [](float a) { return Color{1, 1, 1, 1 - (1 - a) / (1 - art::kCellLight)}; };
    ui::ColorTint tint;
    tint.normal = Color::clear();
    // Over the resting light of 0.03, a highlight of 0.12 needs an alpha of 1 - 0.88 / 0.97, about
    // 0.093, and a press of 0.22 needs about 0.196. Passing 0.12 itself would look too bright,
    // since the two lights add up.
    tint.highlighted = over(0.12f);
    tint.pressed = over(0.22f);
    tint.disabled = Color::clear();
    const float cellUnits = kCellSize * kUnits;
    const float inset = 2 * art::kCellInset * kUnits;
    for (int c = 1; c <= kColumns; ++c) {
        // Offsets are from the canvas's middle: column 1 is at (1 - 5) * 100 = -400 and column 9
        // at 400. Rows count downwards while y grows upwards, so the subtraction below is reversed
        // and row 1 is at 450. Both must agree with cellCentre, which has the same formulas in
        // world units.
        const float x = (static_cast<float>(c) - (kColumns + 1) * 0.5f) * cellUnits;
        ObjectRef column = ui::createElement(w, "Column" + std::to_string(c), grid, {0.5f, 0.5f}, {x, 0},
                                             {cellUnits, kRows * cellUnits});
        // Columns are added from left to right, so column c has index c - 1. Cell names repeat in
        // each column; only column and row together identify a cell.
        gridData->Columns.push_back(column);
        for (int r = 1; r <= kRows; ++r) {
            const float y = ((kRows + 1) * 0.5f - static_cast<float>(r)) * cellUnits;
            ObjectRef cell = ui::createElement(w, "Cell" + std::to_string(r), column, {0.5f, 0.5f}, {0, y},
                                               {cellUnits - inset, cellUnits - inset});
            auto img = cell->addComponent<ui::Image>();
            img->cornerRadius = art::kCellCorner * kUnits;
            auto button = cell->addComponent<ui::Button>();
            button->colors = tint;
            auto g1 = cell->addComponent<G1Button>();
            g1->Lines.push_back(line);
            g1->cloneMorror = cloneMorror;
            button->onClick.add(g1, &G1Button::CloneMirror);
        }
    }

    ObjectRef setup = w.createObject("LevelSetup");
    auto points = setup->addComponent<G1PointsControl>();
    points->CloneRock = cloneRock;
    points->TargetsPositions = {startTarget, endTarget};

    // The texts sit on a world canvas of their own beside or above the board; the layout
    // places it and frames both for the view.
    ObjectRef texts = w.createObject("Texts");
    texts->setLocalScale({1 / kUnits, 1 / kUnits, 1});
    auto textsLayout = texts->addComponent<ui::RectLayout>();
    texts->addComponent<ui::Canvas>()->mode = ui::Canvas::Mode::World;
    label(w, texts, "Title", "Mirror Beam", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80}}, 60,
          ui::TextAlign::MiddleCenter, kTitle);
    label(
        w, texts, "Hint",
        "Guide the beam from the red emitter to the green target.\n\n"
        "Click or tap a cell: the first press places a mirror, the second turns it, the third takes it away.",
        {{0, 0}, {1, 1}, {0.5f, 1}, {0, -100}, {0, -100}}, 30, ui::TextAlign::UpperCenter, kHint);

    // The texts get their size and place from this component's late update, not from the code
    // above. The board passed to it includes the rim: around the grid's centre at x -3 it starts
    // at -7.8, -5.3 and measures 9.6 by 10.6.
    auto layout = cam->addComponent<MirrorsLayout>();
    layout->camera = camera;
    layout->texts = textsLayout;
    constexpr float kRim = art::kBoardRim;
    layout->board = Rect{kGridCentre.x - halfW - kRim, kGridCentre.y - halfH - kRim, 2 * (halfW + kRim),
                         2 * (halfH + kRim)};
}

}  // namespace kinesis::mirrors
