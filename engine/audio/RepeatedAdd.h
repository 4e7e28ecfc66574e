#pragma once
// Adding one step to a position many times, as a loop of `position += step` would, to the
// same bit, without taking every step. Voices advanced without being mixed (headless runs)
// move like mixed ones, whose rounding they must match, at a fraction of the cost.
//
// Why it is exact: inside one binade [2^e, 2^(e+1)) every double is a multiple of its ulp u,
// so rounding p + step (p a multiple of u, the exact sum still in the binade) gives p plus
// step rounded to a multiple of u, the same amount every time, unless step lies exactly
// halfway between two multiples (then the result depends on p's last bit). Runs that stay
// well inside a binade are therefore taken at once; steps near a binade's edge, ties, and
// positions below 1 are taken one by one.

#include <cmath>
#include <cstddef>

namespace engine {

inline double RepeatedlyAdded(double position, double step, std::size_t count) {
    if (!std::isfinite(step)) {
        for (; count > 0; --count) {
            position += step;
        }
        return position;
    }
    while (count > 0) {
        const double magnitude = std::fabs(position);
        if (!std::isfinite(position) || magnitude < 1.0) {
            position += step;
            --count;
            continue;
        }
        int exponent = 0;
        std::frexp(magnitude, &exponent); // magnitude in [2^(exponent-1), 2^exponent)
        const double low = std::ldexp(1.0, exponent - 1);
        const double high = std::ldexp(1.0, exponent);
        const double ulp = std::ldexp(1.0, exponent - 53);
        const double units = step / ulp; // exact: a power of two apart
        const double whole = std::nearbyint(units);
        if (std::fabs(units - whole) == 0.5) {
            position += step; // a tie: rounds to even, which depends on the position
            --count;
            continue;
        }
        if (whole == 0.0) {
            return position; // less than half an ulp: no step moves it
        }
        const double delta = whole * ulp;
        const bool isGrowing = (position > 0.0) == (step > 0.0);
        const double room = isGrowing ? high - magnitude : magnitude - low;
        // One step of margin: every exact sum on the way stays inside [low, high].
        const double fits = std::floor(room / std::fabs(delta)) - 1.0;
        if (fits < 1.0) {
            position += step;
            --count;
            continue;
        }
        const std::size_t taken =
            fits < static_cast<double>(count) ? static_cast<std::size_t>(fits) : count;
        position += static_cast<double>(taken) * delta;
        count -= taken;
    }
    return position;
}

} // namespace engine
