#include "game/ui/NumberFormat.h"

#include <fmt/format.h>

#include <cmath>

namespace game {

std::string GeneralNumber(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0.0f) return "0";  // also for -0
    std::string s = fmt::format("{:.7g}", static_cast<double>(value));
    // "%g" writes exponents as e+07 / e-05; the general format writes E+07 / E-05.
    for (char& c : s)
        if (c == 'e') c = 'E';
    return s;
}

}  // namespace game
