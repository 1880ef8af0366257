/*
 * Keeps the label found at creation and prints foodNumber there on request; a changed count shows
 * after the next WriteFoodNumber.
 */
#include "Y1FoodNumber.h"

#include <string>

#include "engine/core/Log.h"

namespace kinesis::burger {

void Y1FoodNumber::onCreate() {
    Text = getComponent<engine::ui::Label>();
    if (!Text) engine::log::warning("Y1FoodNumber on '" + gameObject().name() + "' has no text label");
}

void Y1FoodNumber::WriteFoodNumber() {
    if (Text) Text->text = std::to_string(foodNumber);
}

}  // namespace kinesis::burger
