#include "SetChildrenOrderLayer.h"

#include "engine/render/Renderer.h"

namespace kinesis::burger {

void SetChildrenOrderLayer::SetOrderLayer() {
    const engine::GameObject& bun = gameObject();
    for (int i = 0; i < bun.childCount(); ++i) {
        engine::GameObject* child = bun.child(i).get();
        if (child == nullptr) continue;
        // A child without a renderer has nothing to order.
        if (auto r = child->getComponent<engine::Renderer>()) r->sortingOrder = i;
    }
}

}  // namespace kinesis::burger
