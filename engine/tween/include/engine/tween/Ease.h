#pragma once

#include <cstdint>
#include <string_view>

namespace engine::tween {

// Easing curves: each maps the share of a tween's time that has passed
// (0..1) to the share of the way that the value has gone. All start at 0 and
// end at 1; OutBack overshoots past 1 on the way.
enum class Ease : std::uint8_t {
    Linear,
    OutQuad,
    InOutQuad,
    OutCubic,
    OutBack,
    InBounce,
    OutBounce,
};

// The curve of a tween that names none: OutQuad, quick at first and gentle at
// the end, which suits the moves, turns and fades of the interface.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The curve at t (t is clamped to 0..1 first).
float evaluate(Ease ease, float t);

std::string_view toString(Ease ease);

}  // namespace engine::tween
