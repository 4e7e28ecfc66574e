#pragma once
// The mouse thief: a walker that releases a handful of mice when it is surprised the
// first time. The mice fetch loose candies and carry them home into its mouth, and it
// drops everything it holds when surprised again.

#include "engine/math/Vector.h"
#include "game/npc/NPC.h"

namespace engine {
class AudioSource;
}

namespace game {

class Tizzard : public NPC {
public:
    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnSurprised() override;

    int MouseSpawnCount() const { return _mouseSpawnCount; }

private:
    void ReleaseMouse();

    engine::Handle<engine::GameObject> _mouseSpawnTransform;
    int _mouseSpawnCount = 3;
    // Launch speeds: horizontal between w and x, vertical between y and z.
    engine::Vector4 _mouseVelocityRange{6.0f, 6.0f, 10.0f, -6.0f};
    float _mouseLifespan = 20.0f;
    engine::Handle<engine::AudioSource> _releaseSound; // the squeak of the released mice
};

} // namespace game
