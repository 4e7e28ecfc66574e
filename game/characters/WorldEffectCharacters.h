#pragma once
// The three characters whose fright reaches the whole street.

// The clock-keeper: the first time it is startled it stops the round clock for a while
// (the round's end moves back by as much). Later frights only drop its candies.

#include "game/npc/NPC.h"

namespace game {

class Plenth : public NPC {
public:
    void VisitFields(engine::FieldVisitor& v) override;
    bool Surprised(bool isByPlayer) override;

    bool HaveStoppedTime() const { return _haveStoppedTime; }

private:
    float _timeStopDuration = 5.0f;
    bool _haveStoppedTime = false;
};

// The mirror-walker: every fright of it turns the world around for a while (mirrored
// picture, a dizzy player, the music backwards).
class Invola : public NPC {
public:
    void VisitFields(engine::FieldVisitor& v) override;
    bool Surprised(bool isByPlayer) override;

private:
    float _reverseDuration = 5.0f;
};

// The star-caller: every fright of it brings a shower of falling stars down on the
// street above it.
class Wextra : public NPC {
public:
    void VisitFields(engine::FieldVisitor& v) override;
    bool Surprised(bool isByPlayer) override;

private:
    void DropStar();

    int starCount = 3;
};

} // namespace game
