/*
 * Collects the screen rectangles of interface elements and world objects, then checks that they
 * stay in the view, do not cover each other and that texts fit their boxes. The collecting and
 * adding calls append to one list, and the three checks only read it, so everything to be judged,
 * and the permitted overlaps, must be added first. Checks return a result with a readable list of
 * faults, which the expect functions turn into test failures. The view size is read once on
 * construction, so a check belongs to one size. The last functions load a scene headless and
 * change its size.
 */
#include "LayoutCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

#include "HeadlessFrames.h"
#include "engine/core/Random.h"
#include "engine/input/RawInput.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"

namespace test_support {

using engine::GameObject;
using engine::ObjectRef;
using engine::Rect;
using engine::Vec2;
using engine::Vec3;

namespace {

// Edges closer than this are taken as touching, not crossing (rounding of
// the layout and of the text's whole pixels).
constexpr float kSlack = 1.0f;

// Smallest upright rectangle around the points. It reads points[0] first, so the list must not be
// empty.
Rect boundsOf(const std::vector<Vec2>& points) {
    float x0 = points[0].x, y0 = points[0].y, x1 = x0, y1 = y0;
    for (const Vec2& p : points) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Gives nothing when the rectangles only touch. For x spans 0 to 10 and 10 to 20, x0 and x1 are
// both 10, so the result is empty and not a rectangle of zero width.
std::optional<Rect> intersection(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

// Rounds to whole pixels for messages only; the checks compare the unrounded values.
std::string rectText(const Rect& r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "[x %.0f y %.0f, %.0f x %.0f]", static_cast<double>(r.x),
                  static_cast<double>(r.y), static_cast<double>(r.width), static_cast<double>(r.height));
    return buf;
}

std::string label(const ScreenRect& r) {
    return r.name + " (" + roleName(r.role) + ") " + rectText(r.rect);
}

std::string px(float v) {
    return std::to_string(static_cast<int>(std::lround(v))) + " px";
}

// How far r runs past each edge of the frame, as words; empty when inside.
std::string overrun(const Rect& r, const Rect& frame) {
    std::string out;
    auto add = [&](float by, const char* edge) {
        // With a frame 1280 wide, a right edge at 1290 gives "10 px past the right", while one at
        // 1281 is within the slack and passes.
        if (by <= kSlack) return;
        if (!out.empty()) out += ", ";
        out += px(by) + " past the " + edge;
    };
    // Each difference is positive only when the edge lies outside the frame, so inner edges are
    // negative and add() drops them. One rectangle can be reported for several edges.
    add(frame.x - r.x, "left");
    add(r.x + r.width - (frame.x + frame.width), "right");
    add(frame.y - r.y, "top");
    add(r.y + r.height - (frame.y + frame.height), "bottom");
    return out;
}

// The slash after the root's length keeps whole names apart: "Canvas/Panel" covers
// "Canvas/Panel/Ok" but not "Canvas/Panel2".
bool inSubtree(const std::string& name, const std::string& root) {
    return name == root ||
           (name.size() > root.size() && name.compare(0, root.size(), root) == 0 && name[root.size()] == '/');
}

// a is b, or an ancestor of b.
bool atOrAbove(const GameObject* a, const GameObject* b) {
    // Walks from b up to its root, so a null b gives false and an object counts as above itself.
    for (const GameObject* o = b; o != nullptr; o = o->parent().get()) {
        if (o == a) return true;
    }
    return false;
}

// The opacity that the canvas groups on the object and above it leave.
float groupAlpha(const GameObject& o) {
    float alpha = 1.0f;
    for (const GameObject* p = &o; p != nullptr; p = p->parent().get()) {
        for (const auto& g : p->getComponents<engine::ui::CanvasGroup>()) {
            // Nested groups multiply: two at 0.5 leave 0.25. A disabled group changes nothing.
            if (g->isActiveAndEnabled()) alpha *= g->alpha();
        }
    }
    return alpha;
}

// Siblings Button, Button and Label become Button#1, Button#2 and Label. The number counts from 1
// and appears only when the name is shared.
std::string sameNameRank(const GameObject& o, const std::vector<ObjectRef>& siblings) {
    int rank = 0, count = 0;
    for (const ObjectRef& s : siblings) {
        if (!s || s->name() != o.name()) continue;
        ++count;
        // The loop goes on after finding the object, because a later sibling of the same name also
        // makes the number necessary.
        if (s.get() == &o) rank = count;
    }
    return count > 1 ? o.name() + "#" + std::to_string(rank) : o.name();
}

std::vector<ObjectRef> childrenOf(const GameObject& o) {
    std::vector<ObjectRef> out;
    for (int i = 0; i < o.childCount(); ++i) out.push_back(o.child(i));
    return out;
}

}  // namespace

const char* roleName(Role role) {
    switch (role) {
        case Role::Control:
            return "control";
        case Role::Text:
            return "text";
        case Role::Area:
            return "area";
    }
    return "?";
}

// Builds the path from the object up to its root, putting each parent in front. Roots are ranked
// among the world's root objects. These paths are the names that find() and allowOverlap()
// compare, so adding a sibling of the same name changes them.
std::string objectPath(const GameObject& object) {
    std::string path;
    for (const GameObject* o = &object; o != nullptr; o = o->parent().get()) {
        const ObjectRef parent = o->parent();
        const std::string part =
            parent ? sameNameRank(*o, childrenOf(*parent)) : sameNameRank(*o, o->world().rootObjects());
        path = path.empty() ? part : part + "/" + path;
    }
    return path;
}

// Empty when there is no interface system or layout, when a corner has no screen position, or when
// clipping leaves nothing.
std::optional<Rect> elementScreenRect(engine::World& world, const GameObject& o) {
    auto* ui = world.system<engine::ui::UiSystem>();
    auto layout = o.getComponent<engine::ui::RectLayout>();
    if (ui == nullptr || !layout) return std::nullopt;
    const Rect r = layout->rect();
    std::vector<Vec2> corners;
    // All four corners are mapped, so the result holds even if the mapping turns or flips the
    // rectangle.
    for (Vec2 c : {Vec2{r.x, r.y}, Vec2{r.x, r.y + r.height}, Vec2{r.x + r.width, r.y + r.height},
                   Vec2{r.x + r.width, r.y}}) {
        auto s = ui->localToScreen(o, c);
        if (!s) return std::nullopt;
        corners.push_back(*s);
    }
    Rect out = boundsOf(corners);
    // Only the part inside the clip rectangle counts, so what is clipped away cannot overlap
    // anything or leave the view.
    if (auto clip = ui->clipRectOf(o)) return intersection(out, *clip);
    return out;
}

LayoutCheck::LayoutCheck(engine::World& world) : world_(world) {
    view_ = engine::RawInput::of(world).screenSize();
}

// Walks the canvases depth first with a stack and adds a Control entry for each enabled selectable
// and a Text entry for each label that is drawn. An object with both gets two entries of the same
// name, the control first.
LayoutCheck& LayoutCheck::collectInterface() {
    auto* ui = world_.system<engine::ui::UiSystem>();
    if (ui == nullptr) return *this;
    // Brings positions up to date before any rectangle is read.
    ui->layout();
    std::vector<const GameObject*> stack;
    for (const auto& canvas : ui->rootCanvases()) stack.push_back(&canvas->gameObject());
    while (!stack.empty()) {
        const GameObject* o = stack.back();
        stack.pop_back();
        // Children are pushed only after this test, so an inactive or dying object takes its whole
        // subtree with it.
        if (!o->activeInHierarchy() || o->destroyPending()) continue;
        // Pushed last to first, so the first child is popped first and the entries follow the
        // order of the hierarchy.
        for (int i = o->childCount() - 1; i >= 0; --i) {
            if (const GameObject* child = o->child(i).get()) stack.push_back(child);
        }
        const float alpha = groupAlpha(*o);
        if (alpha <= 0.01f) continue;  // not shown
        auto layout = o->getComponent<engine::ui::RectLayout>();
        if (!layout) continue;

        auto selectable = o->getComponent<engine::ui::Selectable>();
        if (selectable && selectable->isActiveAndEnabled()) {
            if (auto r = elementScreenRect(world_, *o)) {
                add(objectPath(*o), *r, Role::Control);
                rects_.back().object = o->ref();
            }
        }
        for (const auto& text : o->getComponents<engine::ui::Label>()) {
            if (!text->isActiveAndEnabled() || text->text.empty()) continue;
            // A label can also be invisible through its own colour, so that is tested together
            // with the groups' opacity.
            if (text->drawColor(alpha).a <= 0.01f) continue;
            const auto drawn = text->drawnBounds();
            if (!drawn) continue;  // not drawn: nothing to read
            ScreenRect s;
            s.name = objectPath(*o);
            s.role = Role::Text;
            s.rect = *drawn;
            s.object = o->ref();
            // The drawn text goes in rect and the element's area in box; textsInsideBoxes()
            // compares the two. If the element has no visible area, box stays empty and that check
            // skips the text.
            s.box = elementScreenRect(world_, *o);
            rects_.push_back(std::move(s));
        }
    }
    return *this;
}

LayoutCheck& LayoutCheck::addWorldObject(const ObjectRef& object, Role role, std::string name) {
    const GameObject* o = object.get();
    if (o == nullptr) {
        ADD_FAILURE() << "LayoutCheck: the world object " << name << " is missing";
        return *this;
    }
    Rect bounds;
    // The sprite is preferred because it is what the player sees; the collider serves objects
    // without one.
    if (auto sprite = o->getComponent<engine::SpriteRenderer>()) {
        bounds = sprite->bounds();
    } else if (auto collider = o->getComponent<engine::Collider2D>()) {
        bounds = collider->bounds();
    } else {
        ADD_FAILURE() << "LayoutCheck: " << objectPath(*o) << " has neither a sprite nor a collider";
        return *this;
    }
    addWorldRect(name.empty() ? objectPath(*o) : std::move(name), bounds, role);
    rects_.back().object = object;
    return *this;
}

LayoutCheck& LayoutCheck::addWorldRect(std::string name, Rect w, Role role) {
    auto camera = engine::Camera::main(world_);
    if (!camera) {
        ADD_FAILURE() << "LayoutCheck: no camera shows " << name;
        return *this;
    }
    std::vector<Vec2> corners;
    for (Vec2 c : {Vec2{w.x, w.y}, Vec2{w.x, w.y + w.height}, Vec2{w.x + w.width, w.y + w.height},
                   Vec2{w.x + w.width, w.y}}) {
        // World corners are projected on the plane z = 0, and boundsOf() sorts the results, so it
        // doesn't matter which way the screen's y axis runs.
        corners.push_back(camera->worldToScreen(Vec3{c.x, c.y, 0.0f}, view_));
    }
    return add(std::move(name), boundsOf(corners), role);
}

// For elements that collectInterface() would not add, such as a plain panel. Opacity is not looked
// at here, and an element without a screen rectangle fails the test.
LayoutCheck& LayoutCheck::addElement(const ObjectRef& object, Role role) {
    const GameObject* o = object.get();
    if (o == nullptr) {
        ADD_FAILURE() << "LayoutCheck: an element to add is missing";
        return *this;
    }
    if (auto* ui = world_.system<engine::ui::UiSystem>()) ui->layout();
    if (auto r = elementScreenRect(world_, *o)) {
        add(objectPath(*o), *r, role);
        rects_.back().object = object;
    } else {
        ADD_FAILURE() << "LayoutCheck: " << objectPath(*o) << " is not shown on a canvas";
    }
    return *this;
}

// Leaves object and box empty, so such an entry gets no exemption for parents and children in
// noOverlaps() and no box check unless the caller fills them in.
LayoutCheck& LayoutCheck::add(std::string name, Rect viewRect, Role role) {
    ScreenRect s;
    s.name = std::move(name);
    s.role = role;
    s.rect = viewRect;
    rects_.push_back(std::move(s));
    return *this;
}

LayoutCheck& LayoutCheck::allowOverlap(std::string a, std::string b) {
    allowed_.emplace_back(std::move(a), std::move(b));
    return *this;
}

// Returns the first entry of that name, or null. The pointer leads into the check's own list, so
// it must not outlive the check.
const ScreenRect* LayoutCheck::find(std::string_view name) const {
    for (const ScreenRect& r : rects_) {
        if (r.name == name) return &r;
    }
    return nullptr;
}

bool LayoutCheck::allowed(const ScreenRect& a, const ScreenRect& b) const {
    for (const auto& [x, y] : allowed_) {
        // A permitted pair covers everything below both names, in either order.
        if ((inSubtree(a.name, x) && inSubtree(b.name, y)) || (inSubtree(a.name, y) && inSubtree(b.name, x)))
            return true;
    }
    return false;
}

::testing::AssertionResult LayoutCheck::insideView() const {
    const Rect frame{0, 0, view_.x, view_.y};
    std::string faults;
    int count = 0;
    for (const ScreenRect& r : rects_) {
        const std::string by = overrun(r.rect, frame);
        if (by.empty()) continue;
        ++count;
        faults += "\n  " + label(r) + ": " + by;
    }
    if (count == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << count << " of " << rects_.size() << " rectangles leave the "
                                         << sizeName(view_) << " view:" << faults;
}

::testing::AssertionResult LayoutCheck::noOverlaps() const {
    std::string faults;
    int count = 0;
    for (std::size_t i = 0; i < rects_.size(); ++i) {
        // Starting at i + 1 visits each pair once and never compares an entry with itself.
        for (std::size_t j = i + 1; j < rects_.size(); ++j) {
            const ScreenRect& a = rects_[i];
            const ScreenRect& b = rects_[j];
            if (a.role == Role::Area || b.role == Role::Area) continue;
            const GameObject* ao = a.object.get();
            const GameObject* bo = b.object.get();
            // A control's own texts and parts lie on it by design.
            if (ao != nullptr && bo != nullptr) {
                // Also true when both entries come from the same object, such as a button that
                // carries its own label.
                if (a.role == Role::Control && atOrAbove(ao, bo)) continue;
                if (b.role == Role::Control && atOrAbove(bo, ao)) continue;
                if (a.role == Role::Text && b.role == Role::Text && (atOrAbove(ao, bo) || atOrAbove(bo, ao)))
                    continue;
            }
            if (allowed(a, b)) continue;
            auto both = intersection(a.rect, b.rect);
            // Both sides must exceed the slack: a shared strip of 200 x 1 passes, a patch of 2 x 2
            // is a fault.
            if (!both || both->width <= kSlack || both->height <= kSlack) continue;
            ++count;
            faults += "\n  " + label(a) + " and " + label(b) + " share " + px(both->width) + " x " +
                      px(both->height);
        }
    }
    if (count == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << count << " overlaps in the " << sizeName(view_) << " view:" << faults;
}

::testing::AssertionResult LayoutCheck::textsInsideBoxes() const {
    std::string faults;
    int count = 0;
    for (const ScreenRect& r : rects_) {
        // Only labels gathered by collectInterface() have a box; other entries are skipped.
        if (r.role != Role::Text || !r.box) continue;
        const std::string by = overrun(r.rect, *r.box);
        if (by.empty()) continue;
        ++count;
        faults += "\n  " + label(r) + " runs out of its box " + rectText(*r.box) + ": " + by;
    }
    if (count == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << count << " texts leave their boxes in the " << sizeName(view_) << " view:" << faults;
}

std::string LayoutCheck::describe() const {
    std::string out = "rectangles in the " + sizeName(view_) + " view:";
    for (const ScreenRect& r : rects_) out += "\n  " + label(r);
    return out;
}

void expectInsideView(const LayoutCheck& check) {
    EXPECT_TRUE(check.insideView()) << check.describe();
}

void expectNoOverlaps(const LayoutCheck& check) {
    EXPECT_TRUE(check.noOverlaps()) << check.describe();
}

void expectTextsInsideBoxes(const LayoutCheck& check) {
    EXPECT_TRUE(check.textsInsideBoxes()) << check.describe();
}

// Runs all three checks before deciding, so a single failure shows every kind of fault, with the
// list of rectangles printed once.
void expectLayoutFine(const LayoutCheck& check) {
    const auto inside = check.insideView();
    const auto apart = check.noOverlaps();
    const auto boxed = check.textsInsideBoxes();
    if (inside && apart && boxed) return;
    ADD_FAILURE() << (inside ? "" : std::string(inside.message()) + "\n")
                  << (apart ? "" : std::string(apart.message()) + "\n")
                  << (boxed ? "" : std::string(boxed.message()) + "\n") << check.describe();
}

// Portrait and landscape sizes, built on the first call and kept until the program ends, so the
// returned reference stays valid.
const std::vector<Vec2>& checkedViewSizes() {
    static const std::vector<Vec2> sizes{{1080, 2340}, {720, 1280}, {2340, 1080},
                                         {800, 600},   {1280, 720}, {1920, 1080}};
    return sizes;
}

std::string sizeName(Vec2 size) {
    return std::to_string(static_cast<int>(size.x)) + "x" + std::to_string(static_cast<int>(size.y));
}

// Goes through the platform when there is one and otherwise sets the input's screen size directly.
// One frame then runs at the new size, and the result tells whether that size was really taken.
// Build a LayoutCheck after this call, since it reads the size on construction.
bool resizeView(engine::World& world, const engine::Presentation& presentation, Vec2 size) {
    const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    if (presentation.platform != nullptr) {
        if (!presentation.platform->resizeView(w, h)) return false;
    } else {
        engine::RawInput::of(world).setScreenSize(size);
    }
    world.frame(1.0f / 60.0f);
    return engine::RawInput::of(world).screenSize() == size;
}

// The presentation is installed on w, so w must be constructed before p.
ShownScene::ShownScene(Vec2 size, std::uint64_t seed, int buildIndex, std::string name,
                       std::function<void(engine::World&)> build)
    : p(headlessPresentation(w, size)) {
    // Seeding comes before the scene is built, so random choices made while building repeat for
    // the same seed.
    engine::random::seed(seed);
    w.scenes().add(buildIndex, std::move(name), std::move(build));
    w.loadSceneNow(buildIndex);
    // A few frames run here, so callers get a scene that has already updated and not one just
    // loaded.
    w.runFrames(3);
}

}  // namespace test_support
