/*
 * Copies the mirror template onto a requested cell. Both template checks come before the copy, so
 * a refused request leaves no stray object behind. The clone carries its cell in its G1Mirror,
 * while the G1SetTargetPosition on this object turns that cell into a world position.
 */
#include "G1CloneMorror.h"

#include "G1Cell.h"
#include "G1Mirror.h"
#include "G1SetTargetPosition.h"
#include "MirrorsText.h"
#include "engine/core/Log.h"

namespace kinesis::mirrors {

using namespace engine;

void G1CloneMorror::onCreate() {
    targetPosition = getComponent<G1SetTargetPosition>();
}

void G1CloneMorror::CloneMirror(const Vec2& targetPositionNumber) {
    GameObject* original = Mirror.get();
    if (original == nullptr) {
        log::warning(
            join("G1CloneMorror: no mirror template set; no mirror at ", cellText(targetPositionNumber)));
        return;
    }
    // A mirror without its cell could never be turned or removed again.
    if (!original->getComponent<G1Mirror>()) {
        log::warning(join("G1CloneMorror: the mirror template \"", original->name(),
                          "\" has no G1Mirror; no mirror at ", cellText(targetPositionNumber)));
        return;
    }
    ObjectRef clone = world().instantiate(Mirror);
    clone->getComponent<G1Mirror>()->MyPositionNumber = targetPositionNumber;
    // Without the converter the mirror is still made, with its cell already recorded, so only its
    // position is lost.
    if (G1SetTargetPosition* target = targetPosition.get()) {
        clone->setPosition(target->SetPosition(targetPositionNumber));
    } else {
        log::warning(join("G1CloneMorror: no G1SetTargetPosition on \"", gameObject().name(),
                          "\"; the mirror is placed at the origin"));
        clone->setPosition({0, 0, 0});
    }
    clone->setParent(object(), true);
    // Activated last, once cell, position and parent are set; the template it was copied from is
    // inactive.
    clone->setActive(true);
}

}  // namespace kinesis::mirrors
