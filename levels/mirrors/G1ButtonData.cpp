/*
 * Builds the grid's cell map from the scene hierarchy and writes the same cell into each child's
 * G1Button, so map and buttons agree on one numbering.
 */
#include "G1ButtonData.h"

#include <string>

#include "G1Button.h"
#include "MirrorsText.h"
#include "engine/core/Log.h"

namespace kinesis::mirrors {

using namespace engine;

void G1ButtonData::WriteData(std::map<Vec2, ObjectRef, G1CellLess>& buttons) {
    buttons = {};
    int c = 1;
    for (const ObjectRef& column : Columns) {
        if (GameObject* col = column.get()) {
            for (int i = 0; i < col->childCount(); ++i) {
                const Vec2 cell{static_cast<float>(c), static_cast<float>(i + 1)};
                ObjectRef child = col->child(i);
                buttons[cell] = child;
                if (auto button = child->getComponent<G1Button>()) {
                    button->position = cell;
                } else {
                    log::warning(join("G1ButtonData: grid button \"", child->name(), "\" at ", cellText(cell),
                                      " has no G1Button"));
                }
            }
        } else {
            log::warning(
                join("G1ButtonData: column ", std::to_string(c), " is missing; its cells stay empty"));
        }
        // A missing column still uses up its number, so the later ones keep theirs: with the
        // second of three columns missing, the third still fills (3, 1), (3, 2) and on.
        ++c;
    }
}

}  // namespace kinesis::mirrors
