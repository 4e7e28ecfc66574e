/*
 * Connects a ParticleEmitter to a scene object. Build copies the public fields into the emitter's
 * settings, Update advances it by the frame time, and AppendTo draws it with the object's world
 * matrix. Play and Emit build the emitter on demand, whereas the other calls do nothing without
 * one.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void ParticleSystem::VisitFields(FieldVisitor& v) {
    v.Field("Sprite", Sprite);
    v.Field("PlayOnAwake", PlayOnAwake);
    v.Field("BurstCount", BurstCount);
    v.Field("RatePerSecond", RatePerSecond);
    v.Field("MaxParticles", MaxParticles);
    v.Field("Lifetime", Lifetime);
    v.Field("Speed", Speed);
    v.Field("DirectionDegrees", DirectionDegrees);
    v.Field("SpreadDegrees", SpreadDegrees);
    v.Field("Gravity", Gravity);
    v.Field("StartColor", StartColor);
    v.Field("EndColor", EndColor);
    v.Field("StartEndSize", StartEndSize);
    v.Field("SortingOrder", SortingOrder);
}

// The settings are a snapshot: changing a field afterwards does not affect the emitter until Build
// runs again. Each run replaces the emitter, and its live particles go with it.
void ParticleSystem::Build() {
    ParticleEmitter::Settings s;
    if (Sprite.Value) {
        s.Particle = *Sprite.Value;
    }
    s.RatePerSecond = RatePerSecond;
    s.MaxParticles = MaxParticles;
    s.LifetimeMin = Lifetime.x;
    s.LifetimeMax = Lifetime.y;
    s.SpeedMin = Speed.x;
    s.SpeedMax = Speed.y;
    s.DirectionDegrees = DirectionDegrees;
    s.SpreadDegrees = SpreadDegrees;
    s.Gravity = Gravity;
    s.StartColor = StartColor;
    s.EndColor = EndColor;
    s.StartSize = StartEndSize.x;
    s.EndSize = StartEndSize.y;
    s.SortingOrder = SortingOrder;
    // Particles draw from the engine's one generator, so effects repeat with the seed.
    _emitter = std::make_unique<ParticleEmitter>(
        s, [](float lo, float hi) { return Random::Range(lo, hi); });
}

void ParticleSystem::Awake() {
    Build();
    if (PlayOnAwake) {
        Play();
    }
}

void ParticleSystem::Update() {
    if (_emitter) {
        _emitter->Update(Time::DeltaTime());
    }
}

void ParticleSystem::AppendTo(DrawList& list) {
    if (_emitter && Sprite.Value) {
        _emitter->AppendTo(list, WorldMatrix(GetTransform()));
    }
}

// The burst comes on top of the continuous stream and counts towards MaxParticles. Calling this
// again adds another burst and keeps the particles already out.
void ParticleSystem::Play() {
    if (!_emitter) {
        Build();
    }
    _emitter->Play();
    if (BurstCount > 0) {
        _emitter->Emit(BurstCount);
    }
}

void ParticleSystem::Stop() {
    if (_emitter) {
        _emitter->Stop();
    }
}

// Stays true after Stop until the last particle has expired.
bool ParticleSystem::IsPlaying() const {
    return _emitter && _emitter->IsPlaying();
}

// Does not start the stream, so without Play only these particles appear.
void ParticleSystem::Emit(int count) {
    if (!_emitter) {
        Build();
    }
    _emitter->Emit(count);
}

} // namespace engine
