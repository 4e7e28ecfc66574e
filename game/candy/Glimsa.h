#pragma once
// The gift giver: a walker that, a second after its first surprise, gives the player one
// special candy (picking it up makes the player invincible for a while). Its later
// surprises are short and bring only its ordinary candies.

#include "engine/math/Vector.h"
#include "game/npc/NPC.h"

namespace engine {
class AudioSource;
}

namespace game {

class Glimsa : public NPC {
public:
    static constexpr float GIVE_DELAY = 1.0f;
    static constexpr float LATER_SURPRISE_DURATION = 1.0f;

    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnSpawn() override;
    void OnSurprised() override;

private:
    void Give();

    // Launch speeds of the gift: horizontal between w and x, vertical between y and z.
    engine::Vector4 _candyVelocityRange{1.5f, 5.0f, 7.0f, -1.5f};
    float _candyLifespan = 10.0f;
    engine::Handle<engine::AudioSource> _giftSound;
};

} // namespace game
