/*
 * Simulates short-lived sprites held in one vector. Update ages and moves them, removes the
 * expired and turns elapsed time into new ones through Emit, while AppendTo derives colour and
 * size from age without changing any state. Random values are drawn through Range, so their order
 * in Emit affects what a seeded sequence produces.
 */
#include "engine/render/ParticleEmitter.h"

#include "engine/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace engine {

ParticleEmitter::ParticleEmitter(Settings settings, RangeFunction range)
    : _settings(std::move(settings)), _range(std::move(range)) {}

// Accepts the limits in either order and clamps the injected function's result to them.
float ParticleEmitter::Range(float a, float b) const {
    const float lo = std::min(a, b);
    const float hi = std::max(a, b);
    if (!_range) {
        return (lo + hi) * 0.5f;
    }
    return Mathf::Clamp(_range(lo, hi), lo, hi);
}

void ParticleEmitter::Play() {
    _isEmitting = true;
    // Drops the fraction left from an earlier run.
    _emitDebt = 0.0f;
}

void ParticleEmitter::Stop() {
    _isEmitting = false;
}

void ParticleEmitter::Clear() {
    _isEmitting = false;
    _particles.clear();
    _emitDebt = 0.0f;
}

void ParticleEmitter::Emit(int n) {
    // Settings can change later, so the limit may be below the live count. With 250 of 256 alive,
    // Emit(10) adds 6.
    const int room = std::max(0, _settings.MaxParticles - static_cast<int>(_particles.size()));
    n = std::min(n, room);
    for (int i = 0; i < n; ++i) {
        Particle p;
        // The floor keeps AppendTo from dividing by zero.
        p.Lifetime = std::max(1e-4f, Range(_settings.LifetimeMin, _settings.LifetimeMax));
        const float speed = Range(_settings.SpeedMin, _settings.SpeedMax);
        const float half = _settings.SpreadDegrees * 0.5f;
        const float angle = (_settings.DirectionDegrees + Range(-half, half)) * Mathf::DEG_TO_RAD;
        p.Velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        _particles.push_back(p);
    }
}

void ParticleEmitter::Update(float dt) {
    // Written as a negation so that NaN is rejected too.
    if (!(dt > 0.0f)) {
        return;
    }
    for (Particle& p : _particles) {
        p.Age += dt;
        p.Velocity += _settings.Gravity * dt;
        p.Position += p.Velocity * dt;
    }
    // Removal comes before emission so expired particles free their room first.
    std::erase_if(_particles, [](const Particle& p) { return p.Age >= p.Lifetime; });
    if (_isEmitting && _settings.RatePerSecond > 0.0f) {
        _emitDebt += _settings.RatePerSecond * dt;
        // The small allowance keeps float frame times (0.04 s is not exact) from losing a
        // particle now and then.
        const int due = static_cast<int>(_emitDebt + 1e-4f);
        // At 30 per second, 0.04 s adds 1.2: one particle is due and 0.2 carries over. Particles
        // dropped for lack of room are not owed later.
        _emitDebt -= static_cast<float>(due);
        Emit(due);
    }
}

void ParticleEmitter::AppendTo(DrawList& list, const Matrix4x4& model) const {
    DrawList::SpriteOptions options;
    options.SortingOrder = _settings.SortingOrder;
    for (const Particle& p : _particles) {
        const float t = Mathf::Clamp01(p.Age / p.Lifetime);
        options.Tint = Lerp(_settings.StartColor, _settings.EndColor, t);
        const float size = Mathf::LerpUnclamped(_settings.StartSize, _settings.EndSize, t);
        const Matrix4x4 local =
            Matrix4x4::TRS(Vector3(p.Position, 0.0f), 0.0f, Vector3(size, size, 1.0f));
        list.AddSprite(_settings.Particle, model * local, options);
    }
}

} // namespace engine
