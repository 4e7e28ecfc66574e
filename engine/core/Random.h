#pragma once
// The engine's one random generator (xoshiro128**), seedable and the same on every
// machine for a given seed.
//   Range(int a, int b)     a whole number from [a, b)  (a when b <= a)
//   Range(float a, float b) a real number from [a, b], both ends included

#include <cstdint>

namespace engine {

class RandomGenerator {
public:
    explicit RandomGenerator(std::uint32_t seed = 0) { Seed(seed); }
    void Seed(std::uint32_t seed);
    std::uint32_t NextUInt();
    int Range(int minInclusive, int maxExclusive);
    float Range(float minInclusive, float maxInclusive);
    float Value(); // [0, 1] inclusive

private:
    std::uint32_t _s[4];
};

namespace Random {
void InitState(std::uint32_t seed);
int Range(int minInclusive, int maxExclusive);
float Range(float minInclusive, float maxInclusive);
float Value();
RandomGenerator& Generator();
} // namespace Random

} // namespace engine
