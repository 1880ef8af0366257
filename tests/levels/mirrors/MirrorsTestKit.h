/*
 * Sets up worlds for the mirror tests in two ways: single colliders and one beam placed by hand,
 * or the whole level loaded through its scene builder. The hand-placed targets sit by default on
 * the one layer that the beam's mask includes, while the beam object sits on another. The free
 * functions work on a World that the test owns, and Beam gives access to the resulting points.
 * Level owns its World and takes its component references by object name, which works only after
 * the scene has been loaded.
 */
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include <functional>
#include "G1Button.h"
#include "G1ButtonData.h"
#include "G1CloneMorror.h"
#include "G1CloneRock.h"
#include "G1Line.h"
#include "G1LineCollider.h"
#include "G1PointsControl.h"
#include "MirrorsScene.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/RawInput.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/World.h"
#include "engine/ui/UiSystem.h"

// Small scenes for the mirror level's tests: colliders placed by hand and a
// beam object with its line renderer and line collider.
namespace mirrors_test {

using namespace engine;
using namespace kinesis::mirrors;

inline constexpr int kHitLayer = 8;
inline constexpr int kOtherLayer = 12;

// Pass kOtherLayer to get a collider that the beam's layer mask leaves out.
inline ObjectRef box(World& w, const std::string& name, Vec2 at, Vec2 size = {0.8f, 0.8f},
                     const std::string& tag = "Untagged", int layer = kHitLayer) {
    ObjectRef o = w.createObject(name);
    o->setPosition({at.x, at.y, 1});
    o->setTag(tag);
    o->setLayer(layer);
    o->addComponent<BoxCollider2D>()->setSize(size);
    return o;
}

inline ObjectRef goal(World& w, Vec2 at, const std::string& name = "Goal") {
    ObjectRef o = w.createObject(name);
    o->setPosition({at.x, at.y, 1});
    o->setTag("G1_Destination");
    o->setLayer(kHitLayer);
    o->addComponent<CircleCollider2D>()->setRadius(0.3f);
    return o;
}

// A two-sided mirror segment through `at`, turned by `degrees` from the x axis.
inline ObjectRef mirror(World& w, Vec2 at, float degrees, const std::string& name = "Mirror") {
    ObjectRef o = w.createObject(name);
    o->setPosition({at.x, at.y, 1});
    o->setEulerAngles({0, 0, degrees});
    o->setTag("G1_Mirror");
    o->setLayer(kHitLayer);
    // The segment is centred on the object, so turning it keeps its middle at `at`: at 90 degrees
    // the ends lie 0.42 above and below that point.
    o->addComponent<EdgeCollider2D>()->setPoints({{-0.42f, 0}, {0.42f, 0}});
    return o;
}

struct Beam {
    ObjectRef object;
    Ref<G1Line> line;
    Ref<LineRenderer> renderer;
    Ref<G1LineCollider> collider;

    // The points are in the beam object's local space, because beam() turns useWorldSpace off. A
    // beam built with withRenderer false has an empty renderer reference, so don't call this on
    // it.
    std::vector<Vec3> points() const { return renderer->positions(); }
    std::vector<Vec2> colliderPoints() const { return collider->colliderpoints; }
};

inline Beam beam(World& w, Vec3 at, Vec3 direction, ObjectRef parent = {}, bool withRenderer = true) {
    Beam b;
    b.object = w.createObject("Beam", parent);
    b.object->setPosition(at);
    b.object->setLayer(kOtherLayer);
    if (withRenderer) {
        b.renderer = b.object->addComponent<LineRenderer>();
        b.renderer->useWorldSpace = false;
        b.renderer->setPositions({{0, 0, 0}});
    }
    // The edge collider and line collider go on before G1Line, so they are already on the object
    // when the line is added.
    b.object->addComponent<EdgeCollider2D>()->setPoints({{0, 0}});
    b.collider = b.object->addComponent<G1LineCollider>();
    b.line = b.object->addComponent<G1Line>();
    b.line->Distance = 30;
    b.line->InitDirection = direction;
    b.line->_layer = LayerMask::layer(kHitLayer);
    b.line->_lineColliders = b.collider;
    return b;
}

inline int count(const std::vector<std::string>& lines, const std::string& text) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), text));
}

// An absent line gives -1, which sorts before each real index. Check that both lines exist before
// comparing their order.
inline std::ptrdiff_t indexOf(const std::vector<std::string>& lines, const std::string& text) {
    auto it = std::find(lines.begin(), lines.end(), text);
    return it == lines.end() ? -1 : it - lines.begin();
}

// The whole level from its scene builder; `tweak` changes scene values
// before the objects are created.
struct Level {
    // Declared first because raw and ui below are initialised from it.
    World w;
    RawInput& raw = RawInput::of(w);
    ui::UiSystem& ui = ui::UiSystem::of(w);
    Ref<G1ButtonData> grid;
    Ref<G1PointsControl> points;
    Ref<G1CloneRock> rocks;
    Ref<G1CloneMorror> cloner;
    Ref<G1Line> line;

    explicit Level(std::uint64_t seed, const std::function<void(World&)>& tweak = {}) {
        // Seeded before the scene loads, so that draws made while it is built repeat from run to
        // run.
        random::seed(seed);
        raw.setScreenSize({1280, 720});
        w.scenes().add(3, "mirrors", [tweak](World& world) {
            buildScene(world);
            if (tweak) tweak(world);
        });
        w.loadSceneNow(3);
        grid = w.find("Grid")->getComponent<G1ButtonData>();
        points = w.find("LevelSetup")->getComponent<G1PointsControl>();
        rocks = w.find("RockPlacer")->getComponent<G1CloneRock>();
        cloner = w.find("MirrorCloner")->getComponent<G1CloneMorror>();
        line = w.find("StartPoint")->getComponentInChildren<G1Line>();
    }

    void frame() { w.frame(1.0f / 60.0f); }
    Ref<G1Button> button(int column, int row) const {
        return grid->Buttons.at(Vec2{static_cast<float>(column), static_cast<float>(row)})
            ->getComponent<G1Button>();
    }
    Vec2 screenOf(int column, int row) {
        // The layout is brought up to date here, so callers need no frame between a change and the
        // lookup.
        ui.layout();
        return ui.localToScreen(*button(column, row)->object(), {0, 0}).value();
    }
};

}  // namespace mirrors_test
