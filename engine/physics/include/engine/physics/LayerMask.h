#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace engine {

class World;

// A set of the 32 object layers, one bit each. Colliders, ray casts and the
// game's own layer tests use it.
struct LayerMask {
    std::uint32_t value = 0;

    constexpr LayerMask() = default;
    constexpr explicit LayerMask(std::uint32_t bits) : value(bits) {}

    static constexpr LayerMask none() { return LayerMask(0u); }
    static constexpr LayerMask everything() { return LayerMask(0xFFFFFFFFu); }
    // The mask of one layer; empty for a layer outside 0..31.
    static constexpr LayerMask layer(int layer) {
        return layer >= 0 && layer < 32 ? LayerMask(1u << static_cast<unsigned>(layer)) : LayerMask();
    }
    static constexpr LayerMask of(std::initializer_list<int> layers) {
        LayerMask m;
        for (int l : layers) m = m | layer(l);
        return m;
    }
    // Layers by their names in the world; an unknown name is logged and skipped.
    static LayerMask fromNames(const World& world, std::initializer_list<std::string_view> names);

    constexpr bool contains(int layer) const {
        return layer >= 0 && layer < 32 && (value & (1u << static_cast<unsigned>(layer))) != 0;
    }
    constexpr bool empty() const { return value == 0; }

    constexpr LayerMask operator|(LayerMask o) const { return LayerMask(value | o.value); }
    constexpr LayerMask operator&(LayerMask o) const { return LayerMask(value & o.value); }
    constexpr LayerMask operator~() const { return LayerMask(~value); }
    constexpr bool operator==(const LayerMask&) const = default;
};

// Objects on this layer are skipped by queries that use the default mask
// (ray casts and pointer hits).
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr LayerMask kDefaultRaycastLayers = ~LayerMask::layer(kIgnoreRaycastLayer);

}  // namespace engine
