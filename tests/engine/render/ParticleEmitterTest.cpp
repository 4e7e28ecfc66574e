/*
 * Drives ParticleEmitter by hand with fixed time steps and a chosen range function in place of
 * chance, so each result can be worked out exactly. Emit adds a burst at once, while Play makes
 * Update add particles at a steady rate. Update also moves and ages them, and AppendTo turns the
 * living ones into sprites in a DrawList.
 */
#include "engine/render/ParticleEmitter.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Minimum and maximum are equal, so lifetime and speed are the same whatever the range function
// returns. Tests change just the settings they are about.
ParticleEmitter::Settings Sparkles() {
    ParticleEmitter::Settings s;
    s.Particle = Sprite::FromTexture(std::make_shared<Texture>(10, 10, 1), 100);
    s.LifetimeMin = 1.0f;
    s.LifetimeMax = 1.0f;
    s.SpeedMin = 2.0f;
    s.SpeedMax = 2.0f;
    s.DirectionDegrees = 0.0f; // along +x
    return s;
}

// Always the low end of a range: makes spread and speed visible in tests.
float Low(float lo, float) {
    return lo;
}

} // namespace

TEST(ParticleEmitterTest, BurstMovesWithSpeedDirectionAndGravity) {
    auto settings = Sparkles();
    settings.Gravity = {0, -10};
    ParticleEmitter emitter(settings, Low);
    emitter.Emit(3);
    ASSERT_EQ(emitter.Particles().size(), 3u);
    EXPECT_TRUE(emitter.IsPlaying());
    // A burst without Play leaves the emitter playing because particles are alive, though it makes
    // no new ones.
    EXPECT_FALSE(emitter.IsEmitting());
    emitter.Update(0.5f);
    const auto& p = emitter.Particles()[0];
    // Semi-implicit Euler: velocity (2, -5) after the step, moved by it for 0.5 s.
    EXPECT_NEAR(p.Position.x, 1.0f, 1e-5);
    EXPECT_NEAR(p.Position.y, -2.5f, 1e-5);
}

TEST(ParticleEmitterTest, SpreadComesFromTheInjectedRange) {
    auto settings = Sparkles();
    settings.DirectionDegrees = 90;
    settings.SpreadDegrees = 180; // 0..180 degrees
    ParticleEmitter low(settings, Low);
    low.Emit(1);
    EXPECT_NEAR(low.Particles()[0].Velocity.x, 2.0f, 1e-5); // 90 - 90 = 0 degrees
    // With no range function the emitter takes the middle of the range, here 90 degrees.
    ParticleEmitter middle(settings, nullptr);
    middle.Emit(1);
    EXPECT_NEAR(middle.Particles()[0].Velocity.y, 2.0f, 1e-5); // straight up
    // A range function that misbehaves is clamped into the range.
    ParticleEmitter wild(settings, [](float, float) { return 1e9f; });
    wild.Emit(1);
    EXPECT_NEAR(wild.Particles()[0].Velocity.x, -2.0f, 1e-4); // 180 degrees
}

TEST(ParticleEmitterTest, ContinuousRateCarriesFractionsAcrossFrames) {
    auto settings = Sparkles();
    settings.RatePerSecond = 10;
    // Long enough that no particle dies during the test's one second, so the count is the number
    // emitted.
    settings.LifetimeMin = settings.LifetimeMax = 100;
    ParticleEmitter emitter(settings, Low);
    emitter.Play();
    for (int i = 0; i < 25; ++i) {
        emitter.Update(0.04f); // 0.4 particles a frame
    }
    // 25 * 0.4 = 10. Dropping the fraction in each frame would emit nothing at all.
    EXPECT_EQ(emitter.Particles().size(), 10u);
}

TEST(ParticleEmitterTest, StopLetsLivingParticlesFinish) {
    auto settings = Sparkles();
    settings.RatePerSecond = 20;
    ParticleEmitter emitter(settings, Low);
    emitter.Play();
    emitter.Update(0.5f);
    ASSERT_FALSE(emitter.Particles().empty());
    emitter.Stop();
    EXPECT_TRUE(emitter.IsPlaying());
    const size_t alive = emitter.Particles().size();
    emitter.Update(0.5f);
    EXPECT_EQ(emitter.Particles().size(), alive); // none new, none dead yet
    // 1.1 s have now passed since Stop, more than the lifetime of 1 s, so the last particle is
    // gone and playing ends with it.
    emitter.Update(0.6f);
    EXPECT_TRUE(emitter.Particles().empty());
    EXPECT_FALSE(emitter.IsPlaying());
}

TEST(ParticleEmitterTest, MaxParticlesCapsBursts) {
    auto settings = Sparkles();
    settings.MaxParticles = 5;
    ParticleEmitter emitter(settings, Low);
    emitter.Emit(3);
    // 3 + 3 would be 6; the second burst is cut to the 2 places left.
    emitter.Emit(3);
    EXPECT_EQ(emitter.Particles().size(), 5u);
    // A negative count must neither add nor remove particles.
    emitter.Emit(-4);
    EXPECT_EQ(emitter.Particles().size(), 5u);
}

TEST(ParticleEmitterTest, DrawnWithFadingColourAndSizeThroughTheModel) {
    auto settings = Sparkles();
    settings.SpeedMin = settings.SpeedMax = 0;
    settings.StartColor = Color(1, 1, 1, 1);
    settings.EndColor = Color(1, 0, 0, 0);
    settings.StartSize = 1;
    settings.EndSize = 3;
    ParticleEmitter emitter(settings, Low);
    emitter.Emit(1);
    // Half of the 1 s lifetime: green and alpha are halfway from 1 to 0, and the size is halfway
    // from 1 to 3.
    emitter.Update(0.5f);
    DrawList list;
    emitter.AppendTo(list, Matrix4x4::Translate({4, 0, 2}));
    ASSERT_EQ(list.Items().size(), 1u);
    // The depth comes from the model's z of 2, which places the particles among the list's other
    // items.
    EXPECT_EQ(list.Items()[0].Depth, 2);
    const auto& v = list.Vertices();
    EXPECT_NEAR(v[0].Tint.g, 0.5f, 1e-5);
    EXPECT_NEAR(v[0].Tint.a, 0.5f, 1e-5);
    // 0.1 units at size 2, centred on (4, 0).
    EXPECT_NEAR(v[0].Position.x, 3.9f, 1e-5);
    EXPECT_NEAR(v[2].Position.x, 4.1f, 1e-5);
}
