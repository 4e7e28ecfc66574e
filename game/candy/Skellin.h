#pragma once
// The web thrower: an attacker that answers a surprise with a lunge and, a moment
// later, throws a web toward the player. While it attacks it keeps looking at the player.

#include "game/npc/NPCAttacker.h"

namespace engine {
class AudioSource;
}

namespace game {

class Skellin : public NPCAttacker {
public:
    // Depth of a launched web: just in front of the player.
    static constexpr float WEB_Z = -0.101f;

    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Update() override;
    void OnSurprised() override;

private:
    void LaunchWeb();

    float _webLaunchDelay = 1.0f;
    float _webProjectileSpeed = 30.0f;
    float _webLifespan = 10.0f;
    engine::Handle<engine::AudioSource> _throwSound;
};

} // namespace game
