// The gift giver: one shining candy a second after her first fright, from her hand on the
// side she faces; her later frights are short.

#include "CandyMoverFixture.h"

#include "game/candy/Glimsa.h"
#include "game/candy/GlimsaCandy.h"

namespace candy_test {
namespace {

using game::DirectionX;

// The parameter is the side she faces. Tests written with TEST_F share the loader but never call
// GetParam, as they have no parameter.
class GlimsaTest : public CandyMoverFixture, public ::testing::WithParamInterface<DirectionX> {
protected:
    void LoadGiver() {
        LoadStreet(Character("Giver", 0, "Glimsa",
                             R"("UniqueID": 22, "_shouldMove": false, "_candyCount": 2,
                                "_surprisedRecoveryDuration": 2.5,
                                "_candyVelocityRange": [3, 5, 8, -3],
                                "_candyDropPoint": {"ref": "Giver/Drop Point"})",
                             R"({"name": "Drop Point", "position": [-0.45, 1.05, 0]})"));
    }
    game::Glimsa& Giver() { return Get<game::Glimsa>("Giver"); }
    std::vector<game::GlimsaCandy*> Gifts() { return All<game::GlimsaCandy>(); }
};

TEST_P(GlimsaTest, GivesOneGiftFromTheHandOnTheSideSheFaces) {
    LoadGiver();
    Giver().FaceDirection = GetParam(); // as the spawner turns her, then tells her
    Giver().OnSpawn();
    // The drop point is loaded at x = -0.45, the left-hand side. Facing right mirrors it to 0.45,
    // and OnSpawn has already done so before any frame runs.
    const float handX = GetParam() == DirectionX::Right ? 0.45f : -0.45f;
    EXPECT_FLOAT_EQ(Object("Giver/Drop Point").GetTransform().LocalPosition().x, handX);

    Frame();
    ASSERT_TRUE(Giver().Surprised(false));
    const double t = Now();
    // 0.97 and 1.03 enclose the one second between the fright and the gift, so a gift that comes
    // early fails as surely as one that comes late.
    StepUntilFrames(t + 0.97);
    EXPECT_TRUE(Gifts().empty());
    StepUntilFrames(t + 1.03);
    ASSERT_EQ(Gifts().size(), 1u);
    game::GlimsaCandy& gift = *Gifts()[0];
    const engine::Vector2 v = gift.GetComponent<engine::Rigidbody2D>()->Velocity();
    // From her hand, and a step or two on its way.
    EXPECT_NEAR(gift.GetTransform().Position().x, handX, std::abs(v.x) * 3 * STEP + 0.01f);
    // The loaded range [3, 5, 8, -3] gives x between -3 and 3 and y between 5 and 8. Only the hand
    // is mirrored, not this range, so the same bounds serve both parameters.
    EXPECT_GE(v.x, -3.0f) << "the same speeds whichever way she faces";
    EXPECT_LE(v.x, 3.0f);
    EXPECT_GE(v.y, 4.9f);
    EXPECT_LE(v.y, 8.0f);
    auto& sprite = *Object("Giver/Sprite").GetComponent<engine::Animator>();
    EXPECT_FALSE(sprite.GetBool("IsSurprised")) << "she looks up to hand it over";
}

INSTANTIATE_TEST_SUITE_P(Facing, GlimsaTest, ::testing::Values(DirectionX::Left, DirectionX::Right),
                         [](const auto& info) {
                             return info.param == DirectionX::Left ? "Left" : "Right";
                         });

TEST_F(GlimsaTest, ASecondFrightBringsNoSecondGiftAndPassesInASecond) {
    LoadGiver();
    Frame();
    ASSERT_TRUE(Giver().Surprised(false));
    FramesFor(2.7); // the first fright lasts its 2.5 s
    ASSERT_NE(Giver().State(), game::NPC::EState::Surprised);
    ASSERT_TRUE(Giver().Surprised(false));
    const double t = Now();
    // The second fright is seen still running at 0.98 s and over at 1.04 s, although the loaded
    // recovery time is 2.5 s.
    FramesFor(0.98);
    EXPECT_EQ(Giver().State(), game::NPC::EState::Surprised);
    FramesFor(0.06);
    EXPECT_NE(Giver().State(), game::NPC::EState::Surprised) << "over after one second";
    // Brings the time since the second fright to about 2.5 s, well past the one second after which
    // the first fright gave its gift. The count of one therefore means that no second gift is
    // coming, not that it is late.
    FramesFor(1.5);
    EXPECT_EQ(Gifts().size(), 1u);
    EXPECT_GT(Now(), t + 2.0);
}

TEST_F(GlimsaTest, AGiftNobodyTakesShrinksAwayAfterTenSeconds) {
    LoadGiver();
    Frame();
    ASSERT_TRUE(Giver().Surprised(false));
    FramesFor(1.05);
    ASSERT_EQ(Gifts().size(), 1u);
    // The gift is removed during the test, so it is watched through a handle; the raw pointer from
    // Gifts would dangle after that.
    const engine::Handle<game::GlimsaCandy> gift(Gifts()[0]);
    const double given = Now();
    StepUntilFrames(given + 9.9);
    EXPECT_TRUE(gift);
    StepUntilFrames(given + 10.1);
    EXPECT_FALSE(gift);
}

} // namespace
} // namespace candy_test
