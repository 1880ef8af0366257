#pragma once

#include <cstdint>
#include <string_view>

namespace kinesis::burger {

// The ingredient kinds; the value is the kind index that orders every per-kind list of the level.
enum class FoodType : std::int32_t { CHEESE = 0, MEAT = 1, TOMATO = 2, VEGETABLE = 3 };

inline constexpr int kFoodKinds = 4;

// The kind index that an ingredient's tag names, or -1 for any other tag.
inline int foodKindOfTag(std::string_view tag) {
    if (tag == "Y1_Cheese") return 0;
    if (tag == "Y1_Meat") return 1;
    if (tag == "Y1_Tomato") return 2;
    if (tag == "Y1_Vegetable") return 3;
    return -1;
}

}  // namespace kinesis::burger
