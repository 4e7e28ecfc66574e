// The pull toward an absorber: proportional to the distance, on loose candies only, and
// safe when a candy in range is removed.

#include "CandyMoverFixture.h"

#include "game/candy/CandyAbsorber.h"

namespace candy_test {
namespace {

class CandyAbsorberTest : public CandyMoverFixture {
protected:
    void LoadAbsorber() {
        LoadStreet(R"({"name": "Absorber", "position": [0, -5.42, 0], "components": [
            {"type": "CircleCollider2D", "IsTrigger": true, "Radius": 5},
            {"type": "CandyAbsorber", "magnitude": 10}]})");
    }
    game::CandyAbsorber& Absorber() { return Get<game::CandyAbsorber>("Absorber"); }
    // Frames until the absorber has the candy in range.
    void UntilInRange(size_t count) {
        for (int i = 0; i < 60 && Absorber().CandiesInRange() < count; ++i) {
            Frame();
        }
        ASSERT_EQ(Absorber().CandiesInRange(), count);
    }
};

TEST_F(CandyAbsorberTest, PullsACandyTwoUnitsAwayWithAForceOfTwenty) {
    LoadAbsorber();
    game::Candy& candy = DropCandy(-2.0f);
    auto& body = *candy.GetComponent<engine::Rigidbody2D>();
    UntilInRange(1);
    ASSERT_EQ(body.Velocity(), engine::Vector2::Zero());
    Frame();
    // Force 20 on a body of mass 1 for one 0.02 s step.
    EXPECT_NEAR(body.Velocity().x, 20.0f * 1.0f * 0.02f, 1e-4f);
    EXPECT_NEAR(body.Velocity().y, 0.0f, 1e-4f);

    // Closer in, the pull is weaker: the candy speeds up less with each step.
    const float before = body.Velocity().x;
    Frame();
    const float firstGain = body.Velocity().x - before;
    EXPECT_LT(firstGain, 0.4f);
    EXPECT_GT(firstGain, 0.39f);
}

TEST_F(CandyAbsorberTest, LeavesACarriedCandyWhereItIs) {
    LoadAbsorber();
    game::Candy& candy = DropCandy(-2.0f);
    auto& body = *candy.GetComponent<engine::Rigidbody2D>();
    body.SetBodyType(engine::Rigidbody2D::BodyType::Kinematic); // as a mouse carries it
    UntilInRange(1);
    Frame(5);
    EXPECT_EQ(body.Velocity(), engine::Vector2::Zero());
    EXPECT_FLOAT_EQ(candy.GetTransform().Position().x, -2.0f);
}

TEST_F(CandyAbsorberTest, ForgetsCandiesThatLeaveOrAreRemoved) {
    LoadAbsorber();
    game::Candy& leaving = DropCandy(-3.0f);
    game::Candy& removed = DropCandy(3.0f);
    UntilInRange(2);
    engine::Destroy(removed.GetGameObject());
    leaving.GetTransform().SetPosition({-30.0f, CANDY_Y, 0.0f});
    Frame(3);
    EXPECT_EQ(Absorber().CandiesInRange(), 0u);
}

} // namespace
} // namespace candy_test
