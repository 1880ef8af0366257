/*
 * Turns distances from a parent's edges into anchors, pivot, position and size, and builds
 * elements out of them. The placement functions are plain arithmetic; createElement and place pass
 * their result to RectLayout::set, and the scroll view and label helpers add components to an
 * element that exists already. A missing element is logged and yields nothing instead of stopping
 * the caller.
 */
#include "engine/ui/Build.h"

#include "engine/core/Log.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollView.h"

namespace engine::ui {

// The anchors span the whole parent, so the size is negative: what the insets take away. Insets of
// 10 left, 5 top, 30 right and 15 bottom give position (-10, 5) and size (-40, -20); in a 200 by
// 100 parent that covers x 10 to 170 and y 15 to 95.
Placement insetPlacement(float left, float top, float right, float bottom) {
    return {{0.0f, 0.0f},
            {1.0f, 1.0f},
            {0.5f, 0.5f},
            {(left - right) * 0.5f, (bottom - top) * 0.5f},
            {-(left + right), -(top + bottom)}};
}

// Width follows the parent, height is fixed. The pivot is the centre, so half the height goes into
// the position: top 10 and height 40 put it 30 below the parent's top edge.
Placement topPlacement(float left, float top, float right, float height) {
    const Vec2 at{(left - right) * 0.5f, -top - height * 0.5f};
    return {{0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, at, {-(left + right), height}};
}

Placement bottomPlacement(float left, float bottom, float right, float height) {
    const Vec2 at{(left - right) * 0.5f, bottom + height * 0.5f};
    return {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 0.5f}, at, {-(left + right), height}};
}

Placement cornerPlacement(Vec2 corner, Vec2 inset, Vec2 size) {
    // Inwards from the corner: right and top corners count their distances back.
    const Vec2 dir{corner.x > 0.5f ? -1.0f : 1.0f, corner.y > 0.5f ? -1.0f : 1.0f};
    // Corner (1, 0) with inset (10, 20) and size (100, 40) gives position (-60, 40). A coordinate
    // of exactly 0.5 counts as left or bottom.
    return {corner,
            corner,
            {0.5f, 0.5f},
            {dir.x * (inset.x + size.x * 0.5f), dir.y * (inset.y + size.y * 0.5f)},
            size};
}

void place(ObjectRef element, const Placement& p) {
    auto layout = element ? element->getComponent<RectLayout>() : Ref<RectLayout>{};
    if (!layout) {
        log::warning("place: the element is missing or has no rectangle layout");
        return;
    }
    layout->set(p.anchorMin, p.anchorMax, p.pivot, p.position, p.size);
}

ObjectRef createElement(World& world, std::string name, ObjectRef parent, const Placement& p) {
    ObjectRef o = world.createObject(std::move(name), parent);
    o->addComponent<RectLayout>()->set(p.anchorMin, p.anchorMax, p.pivot, p.position, p.size);
    return o;
}

ObjectRef createElement(World& world, std::string name, ObjectRef parent, Vec2 anchor, Vec2 position,
                        Vec2 size, Vec2 pivot) {
    return createElement(world, std::move(name), parent, Placement{anchor, anchor, pivot, position, size});
}

Ref<ScrollView> addScrollView(World& world, ObjectRef viewport, std::string contentName,
                              float contentHeight) {
    if (!viewport) {
        log::warning("addScrollView: the viewport is missing");
        return {};
    }
    viewport->addComponent<RectMask>();
    auto view = viewport->addComponent<ScrollView>();
    // Pinned to the viewport's top with its pivot there too, so that a taller content grows
    // downwards and offset 0 shows its beginning.
    ObjectRef content =
        createElement(world, std::move(contentName), viewport,
                      Placement{{0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 1.0f}, {0, 0}, {0, contentHeight}});
    view->content = content->getComponent<RectLayout>();
    return view;
}

Ref<Label> addLabel(ObjectRef element, std::string text, float fontSize, Color color, TextAlign alignment) {
    if (!element) {
        log::warning("addLabel: the element is missing");
        return {};
    }
    auto l = element->addComponent<Label>();
    l->text = std::move(text);
    l->fontSize = fontSize;
    l->color = color;
    l->alignment = alignment;
    return l;
}

}  // namespace engine::ui
