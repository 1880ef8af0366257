/*
 * Reacts to an ingredient's collisions by the layer of the object it hits, once for food and once
 * for the pan. Each branch has its own flag, set at its end and not cleared here, so later
 * contacts of that sort are silent. The sound, camera dip and splash are independent: a missing
 * one does not hold back the others.
 */
#include "FoodCollision.h"

#include "Camera/ShakeCamera.h"
#include "VFX/WaterSplash/WaterSplash.h"
#include "engine/core/Log.h"

namespace kinesis::burger {

using namespace engine;

void FoodCollision::onCreate() {
    _audioSource = getComponent<AudioSource>();
    if (!_audioSource) log::warning("FoodCollision on '" + gameObject().name() + "' has no audio source");
}

void FoodCollision::onCollisionBegin(const Collision2D& collision) {
    const GameObject* other = collision.gameObject.get();
    if (other == nullptr) return;
    const int layer = other->layer();
    // Food is tested first. If a layer were in both masks, the first contact would splash and the
    // next one would steam.
    if (FoodLayer.contains(layer) && !ifGenerateSplash) {
        if (AudioSource* s = _audioSource.get()) s->playOneShot(FoodContectSound);
        if (ShakeCamera* cam = shakeCamera.get()) cam->shake();
        if (WaterSplash* w = waterSplash.get()) {
            switch (type) {
                case FoodType::CHEESE:
                    w->GenerateCheese_WaterSplash(collision);
                    break;
                case FoodType::MEAT:
                    w->GenerateMeat_WaterSplash(collision);
                    break;
                case FoodType::TOMATO:
                    w->GenerateTomato_WaterSplash(collision);
                    break;
                case FoodType::VEGETABLE:
                    w->GenerateVegetable_WaterSplash(collision);
                    break;
            }
        }
        ifGenerateSplash = true;
    } else if (PanLayer.contains(layer) && !ifGenerateSteam) {
        if (AudioSource* s = _audioSource.get()) s->playOneShot(FoodOnPanSound);
        if (Steam) {
            ObjectRef steam = world().instantiate(Steam);
            if (steam) {
                // As a child, the steam follows the ingredient. Local position and scale are
                // relative to the parent, so they are set after it, and the cloud is activated
                // last, already in place.
                steam->setParent(object(), true);
                steam->setLocalPosition({0, 0, 0});
                steam->setLocalScale({4, 4, 4});
                steam->setActive(true);
            }
        } else {
            log::warning("FoodCollision: no steam template");
        }
        // Set even without a template, so the warning comes once per ingredient and not on each
        // contact.
        ifGenerateSteam = true;
    }
}

}  // namespace kinesis::burger
