#pragma once

#include <map>
#include <vector>

#include "G1Cell.h"
#include "engine/scene/World.h"

namespace kinesis::mirrors {

// The grid: numbers its buttons by cell, column by column in the order of
// Columns and row by row in each column's child order.
class G1ButtonData : public engine::Component {
public:
    // Scene: the column objects; their children are the grid buttons.
    std::vector<engine::ObjectRef> Columns;
    // Built when the grid object is created.
    std::map<engine::Vec2, engine::ObjectRef, G1CellLess> Buttons;

    void onCreate() override { WriteData(Buttons); }

private:
    void WriteData(std::map<engine::Vec2, engine::ObjectRef, G1CellLess>& buttons);
};

}  // namespace kinesis::mirrors
