// Skipping ahead must land on the very double that stepping one by one reaches: a voice
// advanced unheard has to end on the same frame as one that is mixed.

#include "engine/audio/RepeatedAdd.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

using engine::RepeatedlyAdded;

namespace {

double StepByStep(double position, double step, std::size_t count) {
    for (std::size_t k = 0; k < count; ++k) {
        position += step;
    }
    return position;
}

void ExpectSameBits(double position, double step, std::size_t count) {
    const double want = StepByStep(position, step, count);
    const double got = RepeatedlyAdded(position, step, count);
    if (std::isnan(want)) {
        EXPECT_TRUE(std::isnan(got)) << position << " + " << count << " x " << step;
        return;
    }
    EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(want))
        << std::hexfloat << position << " + " << count << " x " << step << ": " << got
        << " instead of " << want;
}

} // namespace

TEST(RepeatedAddTest, PlayingRatesLandWhereSteppingLands) {
    // Rates the game and its tests use, forwards and backwards, from whole, fractional and
    // large positions, across binade edges (1024, 2048, ...) both ways.
    const double steps[] = {0.73,        -1.37, 1.0 / 3.0,         1.05,  0.95,  1.1, 0.9, -0.5,
                            1.0 + 1e-12, 2.5,   44100.0 / 48000.0, 1e-17, -1e-17};
    const double starts[] = {0.0,    0.25,   1.0,     3.7,        1000.0, 1023.9,
                             2047.5, 2048.0, 96000.0, 4194303.75, -5.5,   -2049.0};
    for (double step : steps) {
        for (double start : starts) {
            for (std::size_t count : {0u, 1u, 2u, 7u, 1024u, 48000u}) {
                ExpectSameBits(start, step, count);
            }
        }
    }
}

TEST(RepeatedAddTest, RandomRatesAndPositionsLandWhereSteppingLands) {
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> rate(-4.0, 4.0);
    std::uniform_real_distribution<double> place(-1e6, 1e6);
    std::uniform_int_distribution<int> count(0, 5000);
    for (int i = 0; i < 2000; ++i) {
        ExpectSameBits(place(random), rate(random), static_cast<std::size_t>(count(random)));
    }
}

TEST(RepeatedAddTest, TiesAndOddValuesLandWhereSteppingLands) {
    // A step exactly halfway between two multiples of the position's ulp rounds to even: it
    // alternates with the position's last bit.
    const double ulpAt1024 = std::ldexp(1.0, 10 - 52);
    ExpectSameBits(1024.0, 0.5 + ulpAt1024 / 2.0, 3000);
    ExpectSameBits(1024.0 + ulpAt1024, 1.5 * ulpAt1024, 3000);
    ExpectSameBits(1024.0, ulpAt1024 / 2.0, 100);                      // never moves it
    ExpectSameBits(1024.0, std::nextafter(ulpAt1024 / 2.0, 1.0), 100); // just moves it
    const double inf = std::numeric_limits<double>::infinity();
    ExpectSameBits(5.0, inf, 3);
    ExpectSameBits(inf, 1.5, 3);
    ExpectSameBits(std::numeric_limits<double>::max(), 1e300, 4);
    ExpectSameBits(std::numeric_limits<double>::max(), std::numeric_limits<double>::max(), 2);
    ExpectSameBits(std::numeric_limits<double>::quiet_NaN(), 0.5, 2);
    ExpectSameBits(std::numeric_limits<double>::denorm_min(), 0.7, 20);
}
