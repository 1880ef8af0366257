#include "engine/ui/Build.h"

#include "engine/core/Log.h"
#include "engine/ui/RectLayout.h"

namespace engine::ui {

ObjectRef createElement(World& world, std::string name, ObjectRef parent, const Placement& p) {
    ObjectRef o = world.createObject(std::move(name), parent);
    o->addComponent<RectLayout>()->set(p.anchorMin, p.anchorMax, p.pivot, p.position, p.size);
    return o;
}

ObjectRef createElement(World& world, std::string name, ObjectRef parent, Vec2 anchor, Vec2 position,
                        Vec2 size, Vec2 pivot) {
    return createElement(world, std::move(name), parent, Placement{anchor, anchor, pivot, position, size});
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
