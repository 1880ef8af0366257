/*
 * Counts enabled masks in UiSystem, which skips clip work while there are none.
 */
#include "engine/ui/RectMask.h"

#include "engine/ui/UiSystem.h"

namespace engine::ui {

void RectMask::onEnable() {
    UiSystem::of(world()).addMask();
}

void RectMask::onDisable() {
    if (auto* ui = world().system<UiSystem>()) ui->removeMask();
}

}  // namespace engine::ui
