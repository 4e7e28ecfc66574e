#pragma once
// The gust-maker: it walks in behind a wind that blows ahead of it and pushes what lies
// in the wind (candies) along. The wind zone is built for facing left and is mirrored
// when it comes in facing right.

#include "game/npc/NPC.h"

namespace engine {
class AreaEffector2D;
class BoxCollider2D;
} // namespace engine

namespace game {

class Quesk : public NPC {
public:
    void VisitFields(engine::FieldVisitor& v) override;
    void OnSpawn() override;

    const engine::BoxCollider2D* WindCollider() const { return _windCollider.Get(); }
    const engine::AreaEffector2D* WindEffector() const { return _windEffector.Get(); }

private:
    engine::Handle<engine::BoxCollider2D> _windCollider;
    engine::Handle<engine::AreaEffector2D> _windEffector;
};

} // namespace game
