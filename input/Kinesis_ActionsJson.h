#pragma once

#include <string_view>

namespace kinesis {

// The game's action set in the input service's JSON form: the maps
// "GamePlay" and "UI" and five control schemes (Kinesis_Actions.json).
std::string_view kinesisActionsJson();

}  // namespace kinesis
