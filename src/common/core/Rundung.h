#pragma once

#include <cmath>

namespace Velmor {
// Nearest integer, ties to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2), as every rounding
// of the program does it.
inline long long rundeGerade(double v) {
    const double unten = std::floor(v);
    const double rest = v - unten;
    if (rest == 0.5)
        return static_cast<long long>(std::fmod(unten, 2.0) == 0.0 ? unten : unten + 1.0);
    return static_cast<long long>(std::round(v));
}
} // namespace Velmor
