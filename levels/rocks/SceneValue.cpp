/*
 * Guards numbers set by the scene: a usable value passes through silently, while a bad one is
 * replaced and the replacement is logged.
 */
#include "SceneValue.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace kinesis::rocks {

float finiteOr(float value, float fallback, std::string_view field) {
    if (std::isfinite(value)) return value;
    engine::log::warning(std::string(field) + " is not a finite number; " + std::to_string(fallback) +
                         " is used");
    return fallback;
}

float clampedOr(float value, float lo, float hi, float fallback, std::string_view field) {
    // Tested before the range because NaN fails both comparisons below and would come out as hi;
    // infinities also take the fallback, not the nearer bound.
    if (!std::isfinite(value)) return finiteOr(value, fallback, field);
    if (value >= lo && value <= hi) return value;
    const float used = value < lo ? lo : hi;
    engine::log::warning(std::string(field) + " = " + std::to_string(value) + " lies outside " +
                         std::to_string(lo) + " to " + std::to_string(hi) + "; " + std::to_string(used) +
                         " is used");
    return used;
}

}  // namespace kinesis::rocks
