/*
 * Picks a splash template by slot, then places, turns and scales a copy from the first contact of
 * the collision. The copy is activated last, once it is fully set up.
 */
#include "WaterSplash.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace kinesis::burger {

using namespace engine;

ObjectRef WaterSplash::slot(std::size_t i) const {
    if (i < WaterSplashList.size()) return WaterSplashList[i];
    log::warning("WaterSplash: no splash template in slot " + std::to_string(i));
    return {};
}

void WaterSplash::GenerateWaterSplash(ObjectRef WaterSplash, const Collision2D& collision) {
    if (!WaterSplash) return;
    if (collision.contacts.empty()) {
        log::warning("WaterSplash: an impact without contact points makes no splash");
        return;
    }
    ObjectRef splash = world().instantiate(WaterSplash);
    if (!splash) return;
    const ContactPoint2D& contact = collision.contacts.front();
    const Vec2 n = contact.normal;
    const float theta = std::atan2(n.y, n.x) * kRad2Deg;
    splash->setEulerAngles({-theta, -90.0f, 90.0f});
    const float fixedDt = time().fixedDeltaTime;
    // Speed times mass over the step length estimates the force. With a mass of 1 and a step of
    // 0.02 s, a speed of 4.2 gives 210, hence half the template's scale; from 420 up it keeps full
    // scale.
    const float impact =
        fixedDt > 0.0f ? collision.relativeVelocity.magnitude() * collision.otherMass / fixedDt : 0.0f;
    const float ratio = impact < 420.0f ? impact / 420.0f : 1.0f;
    splash->setLocalScale(splash->localScale() * ratio);
    splash->setPosition({contact.point.x, contact.point.y, 0.0f});
    splash->setActive(true);
}

}  // namespace kinesis::burger
