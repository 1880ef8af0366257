#include "RockData.h"

#include "RockNumber.h"

namespace kinesis::rocks {

void RockData::UpdatePosition() {
    const engine::GameObject& generator = gameObject();
    for (int i = 0; i < generator.childCount(); ++i) {
        const engine::ObjectRef child = generator.child(i);
        if (!child) continue;
        const auto number = rockNumberFromName(child->name());
        if (!number) continue;
        const auto entry = RockDatas.find(*number);
        // A rock removed earlier in this frame is no longer in the table.
        if (entry == RockDatas.end()) continue;
        const engine::Vec3 p = child->position();
        entry->second = {p.x, p.y};
    }
}

}  // namespace kinesis::rocks
