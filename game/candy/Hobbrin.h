#pragma once
// The candy eater: a walker with a mouth that grows with every candy it swallows and
// shrinks by every candy it drops. Its size in centimetres goes to the stage (the
// round's record) after each growth, and to an achievement when it leaves the street.
// It does not eat while it is surprised.

#include "game/npc/NPC.h"

namespace game {

class CandyDestroyer;

class Hobbrin : public NPC {
public:
    static constexpr float SCALE_TO_CM = 130.0f;

    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnAddCandy(int amount) override;
    void OnDropCandy(int amount) override;
    void OnSurprised() override;
    void OnSurpriseRecovery() override;
    void OnBorderDestroy() override;

    float CurrentScale() const { return _currentScale; }
    // The size the stage is told: centimetres with the fraction dropped.
    int SizeForStage() const;
    // The size the achievement is told when leaving: rounded, halves to even.
    int SizeForAchievement() const;

private:
    void ApplyScale();

    float _growthPerCandy = 0.05f;
    engine::Handle<engine::GameObject> _spriteSizer;
    engine::Handle<CandyDestroyer> _candyDestroyer;
    // Accumulated candy by candy in 32-bit floats: the sizes fall just short of their
    // nominal values (two candies make 142.99998 cm, not 143).
    float _currentScale = 1.0f;
};

} // namespace game
