/*
 * Checks the conversion between slider values, decibels and percentage labels in both directions,
 * including zero, negative, tiny, NaN and above-the-top input.
 */
#include "game/settings/Volume.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct VolumeCase {
    float Value;
    float Decibels;
    const char* Label;
};

class VolumeTest : public testing::TestWithParam<VolumeCase> {};

TEST_P(VolumeTest, ASliderValueBecomesDecibelsAndAPercentage) {
    const VolumeCase& c = GetParam();
    const float decibels = game::Volume::ToDecibels(c.Value);
    EXPECT_TRUE(std::isfinite(decibels)) << "the preferences must be able to read it back";
    EXPECT_NEAR(decibels, c.Decibels, 1e-3);
    EXPECT_EQ(game::Volume::Label(c.Value), c.Label);
}

// Levels follow 20 * log10(value) and stop at -80, so 1e-9, which would be -180, also gives -80.
// Labels round to whole percent and stop at 100: 0.125 is 12.5% and becomes 13%.
INSTANTIATE_TEST_SUITE_P(
    Cases, VolumeTest,
    testing::Values(VolumeCase{1.0f, 0.0f, "100%"}, VolumeCase{0.5f, -6.0206f, "50%"},
                    VolumeCase{0.001f, -60.0f, "0%"}, VolumeCase{0.125f, -18.0618f, "13%"},
                    VolumeCase{1.122018f, 1.0f, "100%"}, // the stored default, 1 dB
                    VolumeCase{0.0f, -80.0f, "0%"},      // no logarithm: silence
                    VolumeCase{-0.5f, -80.0f, "0%"},
                    VolumeCase{1e-9f, -80.0f, "0%"}, // below silence stays silence
                    VolumeCase{std::numeric_limits<float>::quiet_NaN(), -80.0f, "0%"}));

// The way back has no silence step: -80 dB gives 10^(-80/20) = 0.0001, not 0. Only NaN is turned
// into exactly 0.
TEST(VolumeTest, StoredDecibelsPlaceTheSliderBack) {
    EXPECT_NEAR(game::Volume::FromDecibels(1.0f), 1.122018f, 1e-5) << "above a slider's top";
    EXPECT_NEAR(game::Volume::FromDecibels(-6.0206f), 0.5f, 1e-5);
    EXPECT_NEAR(game::Volume::FromDecibels(-80.0f), 1e-4f, 1e-7);
    EXPECT_EQ(game::Volume::FromDecibels(std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

} // namespace
