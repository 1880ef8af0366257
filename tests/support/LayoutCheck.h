#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/platform/Presentation.h"
#include "engine/scene/World.h"

// The layout check of the scenes' tests: reads where the scene's controls and
// texts lie on the screen, from the engine (interface elements through their
// rectangle layouts and canvas, world objects through the main camera), and
// reports, by name, every one that leaves the view and every overlap a
// player would trip over.
//
//   test_support::LayoutCheck check(world);
//   check.collectInterface().addWorldObject(world.find("Board"), test_support::Role::Area);
//   test_support::expectLayoutFine(check);
namespace test_support {

// What a rectangle is to the player, which decides what it may lie on.
enum class Role {
    // Pressed by the player: lies on no other control and under no text
    // but its own.
    Control,
    // Read by the player: lies on no control it does not belong to and on
    // no other text.
    Text,
    // Must show whole (a board, a play area); anything may lie on it.
    Area,
};

const char* roleName(Role role);

// One rectangle on the screen.
struct ScreenRect {
    // The object's path from its root ("Canvas/ChatPanel/SendButton"); a
    // name used by several siblings gets its rank among them ("Button#2").
    std::string name;
    Role role = Role::Area;
    // View pixels, origin top-left, y down.
    engine::Rect rect;
    // Empty for rectangles given by hand.
    engine::ObjectRef object;
    // Texts: the box they belong in (their label's rectangle).
    std::optional<engine::Rect> box;
};

class LayoutCheck {
public:
    // The view is the interface's: the raw input's screen size.
    explicit LayoutCheck(engine::World& world);

    engine::Vec2 viewSize() const { return view_; }

    // Every visible control (button, input field, slider) and every drawn
    // text under the world's canvases. Texts are where the last frame drew
    // them: draw a frame first. Elements scrolled out of a clipping view are
    // left out; those partly scrolled out count with their visible part.
    LayoutCheck& collectInterface();
    // A world object by its sprite's bounds, or else its collider's, as the
    // main camera shows them; the name defaults to the object's path.
    LayoutCheck& addWorldObject(const engine::ObjectRef& object, Role role, std::string name = {});
    // A rectangle of world space as the main camera shows it.
    LayoutCheck& addWorldRect(std::string name, engine::Rect worldRect, Role role);
    // An interface element by its rectangle layout, as the view shows it
    // (clipped by the views that clip it); for parts pressed through their
    // images rather than as controls.
    LayoutCheck& addElement(const engine::ObjectRef& object, Role role);
    // A rectangle in view pixels.
    LayoutCheck& add(std::string name, engine::Rect viewRect, Role role);
    // Overlaps between these two are intended. A name covers its subtree:
    // "Panel" covers "Panel/Button".
    LayoutCheck& allowOverlap(std::string a, std::string b);

    const std::vector<ScreenRect>& rects() const { return rects_; }
    // The rectangle of this exact name, or null.
    const ScreenRect* find(std::string_view name) const;

    // Every rectangle lies wholly inside the view.
    ::testing::AssertionResult insideView() const;
    // No control on another control, no text on a control it does not
    // belong to or on another text.
    ::testing::AssertionResult noOverlaps() const;
    // Every text keeps inside its box.
    ::testing::AssertionResult textsInsideBoxes() const;
    // Every rectangle, one a line: the context of a failure.
    std::string describe() const;

private:
    bool allowed(const ScreenRect& a, const ScreenRect& b) const;

    engine::World& world_;
    engine::Vec2 view_;
    std::vector<ScreenRect> rects_;
    std::vector<std::pair<std::string, std::string>> allowed_;
};

// The three checks as test expectations.
void expectInsideView(const LayoutCheck& check);
void expectNoOverlaps(const LayoutCheck& check);
void expectTextsInsideBoxes(const LayoutCheck& check);
void expectLayoutFine(const LayoutCheck& check);

// An interface element's rectangle in view pixels, clipped by the views
// that clip it; none when it is not under a canvas or is clipped away.
std::optional<engine::Rect> elementScreenRect(engine::World& world, const engine::GameObject& object);

// The path of an object from its root, as the check names it.
std::string objectPath(const engine::GameObject& object);

// Sizes every scene is checked at: phones upright and sideways, small and
// large windows.
const std::vector<engine::Vec2>& checkedViewSizes();
std::string sizeName(engine::Vec2 size);

// Gives the view a new size (the headless target, or the window; without a
// presentation only the raw input's screen size) and runs one frame, so
// that the scene lays itself out for it.
bool resizeView(engine::World& world, const engine::Presentation& presentation, engine::Vec2 size);

// One scene shown alone in a headless view: seeded, built and three frames
// in, so that it has laid itself out and drawn.
struct ShownScene {
    engine::World w;
    engine::Presentation p;

    ShownScene(engine::Vec2 size, std::uint64_t seed, int buildIndex, std::string name,
               std::function<void(engine::World&)> build);
};

}  // namespace test_support
