/*
 * Removes a fallen circle by comparing its height with a fixed floor on each update.
 */
#include "Destory.h"

namespace kinesis::circles {

namespace {
constexpr float kFloor = -10.0f;
}

void Destory::DestoryObject() {
    if (gameObject().destroyPending()) return;
    if (gameObject().position().y <= kFloor) world().destroy(object());
}

}  // namespace kinesis::circles
