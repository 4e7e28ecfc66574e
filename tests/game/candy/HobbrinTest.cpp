// The eater who grows: sizes candy by candy in 32-bit floats, what the stage and the
// achievement are told, shrinking by what he drops, and no eating while startled.

#include "CandyMoverFixture.h"

#include "game/candy/CandyDestroyer.h"
#include "game/candy/Hobbrin.h"

namespace candy_test {
namespace {

using game::ArchievementInfo;
using game::Hobbrin;

class HobbrinTest : public CandyMoverFixture {
protected:
    // candyCount is what he carries from the start, without having grown from it: his scale still
    // begins at 1. The sizer is the parent of both picture and mouth, so scaling it scales the two
    // together.
    void LoadHobbrin(int candyCount = 0, float x = 0.0f) {
        LoadStreet(R"({"name": "Hobbrin", "tag": "NPC", "position": [)" + std::to_string(x) + ", " +
                   std::to_string(GROUND) + R"(, 0], "components": [
              {"type": "Rigidbody2D", "BodyType": "Kinematic"},
              {"type": "BoxCollider2D", "IsTrigger": true, "Size": [1, 2], "Offset": [0, 1]},
              {"type": "Hobbrin", "UniqueID": 15, "_shouldMove": false, "_candyCount": )" +
                   std::to_string(candyCount) + R"(,
               "_spriteSizer": {"ref": "Hobbrin/Sizer"},
               "_candyDestroyer": {"ref": "Hobbrin/Sizer/Mouth"}}],
            "children": [{"name": "Sizer", "children": [)" +
                   SpriteChild() + "," + EmoteChild() + "," + Mouth("Hobbrin") + "]}]}");
    }
    Hobbrin& Eater() { return Get<Hobbrin>("Hobbrin"); }
    float SizerScale() { return Object("Hobbrin/Sizer").GetTransform().LocalScale().x; }
};

// Each candy adds 0.05 to a scale that starts at 1, and a scale of 1 is 130 cm. Two candies should
// give 143, but the 32-bit sum lands at 142.99998: the stage drops the fraction and gets 142,
// while the achievement rounds to 143. One candy gives exactly 136.5, which rounds to the even
// 136.
struct GrowthCase {
    int Candies;
    float Centimetres; // the exact 32-bit product
    int StageSize;     // the fraction dropped
    int LeavingSize;   // rounded, halves to even
};

void PrintTo(const GrowthCase& c, std::ostream* os) {
    *os << c.Candies << " candies";
}

class HobbrinGrowthTest : public HobbrinTest, public ::testing::WithParamInterface<GrowthCase> {};

TEST_P(HobbrinGrowthTest, GrowsCandyByCandyAndTellsTheStageAndTheAchievement) {
    const GrowthCase& c = GetParam();
    LoadHobbrin();
    for (int i = 0; i < c.Candies; ++i) {
        Eater().AddCandy(1); // what his mouth does for each candy
    }
    // Compared exactly, not within a tolerance: an error in the last bit decides whether the stage
    // is told 142 or 143, so the additions must stay one by one and in 32 bits.
    EXPECT_EQ(Eater().CurrentScale() * Hobbrin::SCALE_TO_CM, c.Centimetres);
    EXPECT_EQ(Stage().HobbrinSize, c.StageSize);
    EXPECT_FLOAT_EQ(SizerScale(), Eater().CurrentScale()) << "his picture grows with him";

    // He walks off the street's left end at that size.
    const engine::Handle<engine::GameObject> hobbrin(Object("Hobbrin"));
    // The achievement gets his size when he leaves, so he is put beyond the left border and one
    // frame is enough to remove him. The handle then tells that he is gone.
    hobbrin->GetTransform().SetPosition({-111.0f, GROUND, 1.0f});
    Frame();
    EXPECT_FALSE(hobbrin) << "gone past the border";
    EXPECT_EQ(Progress(ArchievementInfo::EID::VictoryOfTheHargrimAlliance), c.LeavingSize);
}

INSTANTIATE_TEST_SUITE_P(Sizes, HobbrinGrowthTest,
                         ::testing::Values(GrowthCase{1, 136.5f, 136, 136},
                                           GrowthCase{2, 142.99998f, 142, 143},
                                           GrowthCase{4, 155.99997f, 155, 156}),
                         [](const auto& info) {
                             return std::to_string(info.param.Candies) + "Candies";
                         });

TEST_F(HobbrinTest, ReportsEachSizeAfterEachCandyWhileARoundIsPlaying) {
    LoadHobbrin();
    std::vector<int> sizes;
    for (int i = 0; i < 4; ++i) {
        Eater().AddCandy(1);
        sizes.push_back(Stage().HobbrinSize);
    }
    // The unrounded sizes are 136.5, about 143, 149.5 and about 156; the report after each candy
    // drops the fraction.
    EXPECT_EQ(sizes, (std::vector<int>{136, 142, 149, 155}));
    EXPECT_EQ(Progress(ArchievementInfo::EID::DownTheHatch), 155);

    Stage().IsPlaying = false; // the title: nothing is recorded
    // A fifth candy would make him 162 cm, so an unchanged 155 shows that the report was held
    // back.
    Eater().AddCandy(1);
    EXPECT_EQ(Stage().HobbrinSize, 155);
}

TEST_F(HobbrinTest, DropsEverythingWhenStartledAndEndsSmallerThanHeStarted) {
    LoadHobbrin(3);
    Eater().AddCandy(1);
    Eater().AddCandy(1);
    Frame();
    ASSERT_TRUE(Eater().Surprised(false));
    FramesFor(0.6); // the candies leave one by one over half a second
    EXPECT_EQ(All<game::Candy>().size(), 5u) << "his own three and the two he ate";
    // He drops five candies but had grown by only two: 1 + 2 × 0.05 - 5 × 0.05 = 0.85, or 110.5
    // cm, which the cast cuts to 110.
    EXPECT_NEAR(Eater().CurrentScale(), 0.85f, 1e-5f);
    EXPECT_EQ(static_cast<int>(Eater().CurrentScale() * Hobbrin::SCALE_TO_CM), 110);
    EXPECT_EQ(Stage().HobbrinSize, 142) << "shrinking reports nothing";
}

TEST_F(HobbrinTest, HisMouthClosesWhileHeIsStartledAndOpensWhenHeRecovers) {
    LoadHobbrin();
    auto& mouth = Get<game::CandyDestroyer>("Hobbrin/Sizer/Mouth");
    Frame();
    ASSERT_TRUE(Eater().Surprised(false));
    EXPECT_FALSE(mouth.IsEnabled());
    // The candy lies within reach of his mouth for the whole fright, so only the disabled mouth
    // keeps it from being eaten.
    game::Candy& candy = DropCandy(0.2f);
    // The time limit ends the loop if he never recovers; the checks after it would then fail
    // instead of the test hanging.
    while (Eater().State() == game::NPC::EState::Surprised && Now() < 3.0) {
        ASSERT_TRUE(candy.IsAlive());
        Frame();
    }
    EXPECT_TRUE(mouth.IsEnabled());
    EXPECT_FALSE(candy.IsAlive()) << "eaten at the first step after he recovers";
    EXPECT_NEAR(Eater().CurrentScale(), 1.05f, 1e-6f);
}

} // namespace
} // namespace candy_test
