#pragma once
// Small sprites thrown out in bursts or streams (candy sparkles, dust, smoke). Particles live
// in the emitter's own space: AppendTo places them with the owner's model matrix.
//
// Randomness comes from an injected range function so the whole game can share one seeded
// generator and replays stay identical.

#include "engine/math/Color.h"
#include "engine/render/DrawList.h"

#include <functional>
#include <vector>

namespace engine {

class ParticleEmitter {
public:
    // Returns a value in [min, max].
    using RangeFunction = std::function<float(float min, float max)>;

    struct Settings {
        Sprite Particle;
        float RatePerSecond = 0.0f; // continuous emission while playing; 0 = bursts only
        int MaxParticles = 256;     // emission beyond this is dropped
        float LifetimeMin = 1.0f;   // seconds
        float LifetimeMax = 1.0f;
        float SpeedMin = 1.0f; // world units per second
        float SpeedMax = 1.0f;
        float DirectionDegrees = 90.0f; // 0 = +x, 90 = up
        float SpreadDegrees = 0.0f;     // whole cone width: direction +- spread / 2
        Vector2 Gravity{0.0f, 0.0f};    // world units per second squared
        Color StartColor = Color::White();
        Color EndColor = Color::White();
        float StartSize = 1.0f; // scale of the sprite's own size
        float EndSize = 1.0f;
        int SortingOrder = 0;
    };

    struct Particle {
        Vector2 Position;
        Vector2 Velocity;
        float Age = 0.0f;
        float Lifetime = 1.0f;
    };

    // An empty range function picks the middle of every range.
    ParticleEmitter(Settings settings, RangeFunction range);

    // Starts continuous emission.
    void Play();
    // Stops emitting; particles already out finish their lives.
    void Stop();
    // Removes every particle and stops.
    void Clear();
    // True while emitting or while any particle is alive.
    bool IsPlaying() const { return _isEmitting || !_particles.empty(); }
    bool IsEmitting() const { return _isEmitting; }

    // A burst of n particles now, playing or not.
    void Emit(int n);
    void Update(float dt);
    void AppendTo(DrawList& list, const Matrix4x4& model) const;

    const std::vector<Particle>& Particles() const { return _particles; }
    const Settings& GetSettings() const { return _settings; }
    Settings& MutableSettings() { return _settings; }

private:
    float Range(float a, float b) const;

    Settings _settings;
    RangeFunction _range;
    std::vector<Particle> _particles;
    float _emitDebt = 0.0f;
    bool _isEmitting = false;
};

} // namespace engine
