/*
 * Looks a cell up in the grid's button map and returns the middle of that button in world space.
 * Despite its name SetPosition moves nothing: callers apply the result themselves. The map must be
 * filled first, which the grid does when it is created. Each failure logs a warning and returns
 * the zero vector, whose z of 0 differs from the 1 of a found cell.
 */
#include "G1SetTargetPosition.h"

#include <cmath>

#include "G1ButtonData.h"
#include "MirrorsText.h"
#include "engine/core/Log.h"
#include "engine/ui/RectLayout.h"

namespace kinesis::mirrors {

using namespace engine;

Vec3 G1SetTargetPosition::SetPosition(const Vec2& targetPositionNumber) {
    const G1ButtonData* grid = buttonData.get();
    if (grid == nullptr) {
        log::warning(join("G1SetTargetPosition on \"", gameObject().name(), "\": no grid set; ",
                          cellText(targetPositionNumber), " is placed at the origin"));
        return {};
    }
    // A NaN would break the map's ordering and could find any button.
    if (!std::isfinite(targetPositionNumber.x) || !std::isfinite(targetPositionNumber.y)) {
        log::warning(join("G1SetTargetPosition: cell ", cellText(targetPositionNumber),
                          " is not a number; placed at the origin"));
        return {};
    }
    // The match is exact, so (2.5, 3) finds nothing; only whole numbers inside the grid do.
    const auto it = grid->Buttons.find(targetPositionNumber);
    const GameObject* button = it != grid->Buttons.end() ? it->second.get() : nullptr;
    if (button == nullptr) {
        log::warning(join("G1SetTargetPosition: no grid button at ", cellText(targetPositionNumber),
                          "; placed at the origin"));
        return {};
    }
    auto layout = button->getComponent<ui::RectLayout>();
    if (!layout) {
        log::warning(join("G1SetTargetPosition: grid button \"", button->name(),
                          "\" has no rectangle layout; placed at the origin"));
        return {};
    }
    // The rectangle's centre is in the button's local space, so it is converted before use; its
    // own z is then dropped.
    const Vec3 world = layout->localToWorld(layout->rect().center());
    return {world.x, world.y, 1.0f};
}

}  // namespace kinesis::mirrors
