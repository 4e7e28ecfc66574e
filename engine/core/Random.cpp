/*
 * Expands a 32-bit seed into four state words and derives whole and real draws from NextUInt. A
 * draw moves the state on, so the order and number of calls shape everything that follows. The
 * functions in Random share one generator, which starts from seed 0 on first use.
 */
#include "engine/core/Random.h"

namespace engine {
namespace {

std::uint32_t Rotl(std::uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

std::uint32_t SplitMix32(std::uint32_t& state) {
    // The odd step and reversible mixing make the four words of a seed distinct, so the state
    // cannot be all zeros, from which the generator would never leave.
    std::uint32_t z = (state += 0x9E3779B9u);
    z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
    z = (z ^ (z >> 13)) * 0xC2B2AE35u;
    return z ^ (z >> 16);
}

} // namespace

void RandomGenerator::Seed(std::uint32_t seed) {
    std::uint32_t state = seed;
    for (auto& s : _s) {
        s = SplitMix32(state);
    }
}

std::uint32_t RandomGenerator::NextUInt() {
    const std::uint32_t result = Rotl(_s[1] * 5u, 7) * 9u;
    // Taken before _s[1] changes below.
    const std::uint32_t t = _s[1] << 9;
    _s[2] ^= _s[0];
    _s[3] ^= _s[1];
    _s[1] ^= _s[2];
    _s[0] ^= _s[3];
    _s[2] ^= t;
    _s[3] = Rotl(_s[3], 11);
    return result;
}

int RandomGenerator::Range(int minInclusive, int maxExclusive) {
    // An empty range returns without drawing, which leaves the sequence untouched.
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    // Widened first, as the span can exceed an int. For Range(0, 10) a draw of 0x80000000 gives
    // (2^31 * 10) >> 32 = 5.
    const std::uint64_t span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Multiply-shift keeps the draw unbiased enough for spans far below 2^32.
    const std::uint64_t pick = (static_cast<std::uint64_t>(NextUInt()) * span) >> 32;
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(pick));
}

float RandomGenerator::Value() {
    // 24 random bits over 2^24 - 1 steps: both 0 and 1 can come out.
    return static_cast<float>(NextUInt() >> 8) / 16777215.0f;
}

float RandomGenerator::Range(float minInclusive, float maxInclusive) {
    const float t = Value();
    if (t >= 1.0f) {
        return maxInclusive; // exact, whatever the rounding of the sum below
    }
    return minInclusive + (maxInclusive - minInclusive) * t;
}

namespace Random {
RandomGenerator& Generator() {
    static RandomGenerator generator;
    return generator;
}
void InitState(std::uint32_t seed) {
    Generator().Seed(seed);
}
int Range(int minInclusive, int maxExclusive) {
    return Generator().Range(minInclusive, maxExclusive);
}
float Range(float minInclusive, float maxInclusive) {
    return Generator().Range(minInclusive, maxInclusive);
}
float Value() {
    return Generator().Value();
}
} // namespace Random

} // namespace engine
