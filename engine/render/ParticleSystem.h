#pragma once
// A particle effect at its object: bursts and continuous emission of small sprites.

#include "engine/core/Fields.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Renderers.h"

#include <memory>

namespace engine {

class ParticleSystem final : public Renderer {
public:
    AssetRef<engine::Sprite> Sprite;
    bool PlayOnAwake = true;
    int BurstCount = 0; // particles emitted at once when played
    float RatePerSecond = 0.0f;
    int MaxParticles = 128;
    Vector2 Lifetime{0.5f, 1.0f};
    Vector2 Speed{1.0f, 3.0f};
    float DirectionDegrees = 90.0f;
    float SpreadDegrees = 360.0f;
    Vector2 Gravity{0.0f, -4.0f};
    Color StartColor = Color::White();
    Color EndColor{1, 1, 1, 0};
    Vector2 StartEndSize{1.0f, 0.3f};

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;
    void Update() override;
    void AppendTo(DrawList& list) override;

    void Play();
    void Stop();
    bool IsPlaying() const;
    void Emit(int count);

private:
    void Build();
    std::unique_ptr<ParticleEmitter> _emitter;
};

} // namespace engine
