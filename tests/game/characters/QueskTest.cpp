// The gust-maker: its wind blows ahead of it, mirrored when it comes in facing right,
// and pushes candies along.

#include "game/characters/Quesk.h"
#include "engine/core/Engine.h"
#include "engine/physics/AreaEffector2D.h"
#include "engine/physics/BoxCollider2D.h"
#include "game/characters/CharacterFixture.h"

#include <string>

namespace {

using game::DirectionX;

class QueskTest : public characters_test::CharacterFixture {
protected:
    game::Quesk& Gust(DirectionX face) {
        LoadStreet(
            Cast("Quesk", 0.0f, "Quesk",
                 R"("UniqueID": 21, "_shouldMove": false, "FaceDirection": )" +
                     std::to_string(static_cast<int>(face)) +
                     R"(, "_windCollider": {"ref": "./Wind"}, "_windEffector": {"ref": "./Wind"})",
                 R"({"name": "Wind", "components": [
                             {"type": "BoxCollider2D", "IsTrigger": true, "Size": [8, 3],
                              "Offset": [-5, 1]},
                             {"type": "AreaEffector2D", "ForceMagnitude": -0.5}]})"));
        auto& quesk = Cast<game::Quesk>("Quesk");
        quesk.OnSpawn(); // as the spawner does once it has set the facing
        return quesk;
    }
    // A candy dropped at x, after a second in the wind (it can be touched from 0.3 s on).
    float CandyVelocityAfterAWhile(float x) {
        engine::GameObject& candy =
            engine::Instantiate(Stage().GetRandomCandyTemplate(), {x, 1.0f, 0.0f});
        StepUntil(Now() + 1.3);
        return candy.GetComponent<engine::Rigidbody2D>()->Velocity().x;
    }
};

TEST_F(QueskTest, FacingLeftItKeepsTheWindItWasBuiltWith) {
    game::Quesk& quesk = Gust(DirectionX::Left);
    EXPECT_FLOAT_EQ(quesk.WindCollider()->Offset().x, -5.0f);
    EXPECT_FLOAT_EQ(quesk.WindEffector()->ForceMagnitude, -0.5f);
    EXPECT_LT(CandyVelocityAfterAWhile(-5.0f), -0.3f) << "blown to the left, ahead of it";
}

TEST_F(QueskTest, FacingRightTheZoneAndThePushAreMirrored) {
    game::Quesk& quesk = Gust(DirectionX::Right);
    EXPECT_FLOAT_EQ(quesk.WindCollider()->Offset().x, 5.0f);
    EXPECT_FLOAT_EQ(quesk.WindCollider()->Offset().y, 1.0f);
    EXPECT_FLOAT_EQ(quesk.WindEffector()->ForceMagnitude, 0.5f);
    EXPECT_GT(CandyVelocityAfterAWhile(5.0f), 0.3f);
    EXPECT_FLOAT_EQ(CandyVelocityAfterAWhile(-5.0f), 0.0f) << "nothing blows behind it";
}

} // namespace
