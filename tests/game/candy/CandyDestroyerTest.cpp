// The mouth that eats candies: once each, into its character's count; the mouse thief's
// rule, the bucket girl's achievement, no eating while startled, and a candy that reaches
// the player and a mouth in the same step counted once.

#include "CandyMoverFixture.h"

#include "engine/audio/AudioSource.h"
#include "game/candy/CandyDestroyer.h"

namespace candy_test {
namespace {

using game::ArchievementInfo;
using game::Candy;
using game::NPC;

class CandyDestroyerTest : public CandyMoverFixture {
protected:
    // Frames until the candy is killed (at most two seconds); the frame count it took.
    int FramesUntilEaten(const Candy& candy) {
        for (int i = 1; i <= 100; ++i) {
            Frame();
            if (!candy.IsAlive()) {
                return i;
            }
        }
        return -1;
    }
    static engine::Collider2D& ColliderOf(Candy& candy) {
        return *candy.GetComponent<engine::Collider2D>();
    }
};

TEST_F(CandyDestroyerTest, EatsACandyThatStaysInItOnceIntoItsCharacter) {
    LoadStreet(
        Character("Eater", 0, "NPC", R"("_shouldMove": false, "_candyCount": 0)", Mouth("Eater")));
    const int eatenBefore = game::CandyMoverTally::CandiesEaten();
    Candy& candy = DropCandy(0.3f);
    const engine::Handle<Candy> handle(candy);
    // Untouchable for 0.3 s, then it enters the mouth; it is swallowed the step after,
    // when it stays.
    int enabledAt = -1;
    int frame = 0;
    while (candy.IsAlive() && frame < 100) {
        Frame();
        ++frame;
        if (enabledAt < 0 && ColliderOf(candy).IsEnabled()) {
            enabledAt = frame;
        }
    }
    ASSERT_FALSE(candy.IsAlive());
    EXPECT_GE(Now(), Candy::ACTIVATION_DELAY);
    EXPECT_EQ(frame, enabledAt + 2) << "entered in one step, eaten staying in the next";
    EXPECT_FALSE(ColliderOf(candy).IsEnabled());
    EXPECT_EQ(Get<NPC>("Eater").CandyCount(), 1);
    EXPECT_EQ(game::CandyMoverTally::CandiesEaten(), eatenBefore + 1);
    EXPECT_TRUE(Get<engine::AudioSource>("Eater/Mouth").IsPlaying()) << "the chomp plays";

    FramesFor(0.12);
    EXPECT_TRUE(IsGone(handle)) << "removed 0.1 s after it was eaten";
    EXPECT_EQ(Puffs(), 1);
    Frame(30);
    EXPECT_EQ(Get<NPC>("Eater").CandyCount(), 1) << "each candy is eaten once";
}

struct StoreCase {
    const char* Name;
    NPC::EID Store;   // None: a mouth that belongs to no character
    bool IsWithMouse; // the candy rides on a mouse
    bool IsEaten;
    int StoredCandies; // what the character holds afterwards
    int FullNanoka;    // the bucket girl's achievement
    bool IsStolen;     // counted as delivered to a mouse thief
};

void PrintTo(const StoreCase& c, std::ostream* os) {
    *os << c.Name;
}

class CandyDestroyerStoreTest : public CandyDestroyerTest,
                                public ::testing::WithParamInterface<StoreCase> {};

TEST_P(CandyDestroyerStoreTest, WhoseMouthDecidesWhatIsEatenAndWhatCounts) {
    const StoreCase& c = GetParam();
    if (c.Store == NPC::EID::None) {
        LoadStreet(R"({"name": "Eater", "position": [0, -5.62, 0], "children": [)" + Mouth("") +
                   "]}");
    } else {
        LoadStreet(Character("Eater", 0, "NPC",
                             R"("_shouldMove": false, "_candyCount": 0, "UniqueID": )" +
                                 std::to_string(static_cast<int>(c.Store)),
                             Mouth("Eater")));
    }
    const int stolenBefore = game::CandyMoverTally::CandiesStolen();
    std::vector<engine::Handle<Candy>> candies;
    for (int i = 0; i < 3; ++i) {
        Candy& candy = DropCandy(-0.5f + 0.5f * static_cast<float>(i));
        candy.IsWithMouse = c.IsWithMouse;
        candies.emplace_back(candy);
    }
    bool isHeard = false;
    for (int i = 0; i < 50; ++i) {
        Frame();
        isHeard = isHeard || Get<engine::AudioSource>("Eater/Mouth").IsPlaying();
    }
    for (const auto& candy : candies) {
        EXPECT_EQ(IsGone(candy), c.IsEaten);
        if (!c.IsEaten) {
            EXPECT_TRUE(candy->GetComponent<engine::Collider2D>()->IsEnabled())
                << "left untouched: still the player's to take";
        }
    }
    if (c.Store != NPC::EID::None) {
        EXPECT_EQ(Get<NPC>("Eater").CandyCount(), c.StoredCandies);
    }
    EXPECT_EQ(Progress(ArchievementInfo::EID::FullNanoka), c.FullNanoka);
    EXPECT_EQ(game::CandyMoverTally::CandiesStolen() - stolenBefore, c.IsStolen ? 3 : 0);
    EXPECT_EQ(isHeard, c.IsEaten) << "the chomp plays for what is eaten";
}

INSTANTIATE_TEST_SUITE_P(
    Mouths, CandyDestroyerStoreTest,
    ::testing::Values(
        StoreCase{"AnyCharacter", NPC::EID::Hobbrin, false, true, 3, 0, false},
        StoreCase{"BucketGirlCountsTowardHerAchievement", NPC::EID::Obsel, false, true, 3, 3,
                  false},
        StoreCase{"ThiefLeavesLooseCandies", NPC::EID::Tizzard, false, false, 0, 0, false},
        StoreCase{"ThiefTakesWhatMiceBring", NPC::EID::Tizzard, true, true, 3, 0, true},
        StoreCase{"NoCharacterEatsButCountsNothing", NPC::EID::None, false, true, 0, 0, false}),
    [](const auto& info) { return info.param.Name; });

TEST_F(CandyDestroyerTest, AStartledCharacterDoesNotEatUntilItRecovers) {
    LoadStreet(Character("Eater", 0, "NPC",
                         R"("_shouldMove": false, "_candyCount": 0,
                            "_surprisedRecoveryDuration": 1.0)",
                         Mouth("Eater")));
    NPC& eater = Get<NPC>("Eater");
    Frame();
    ASSERT_TRUE(eater.Surprised(false));
    Candy& candy = DropCandy(0.2f);
    // The candy stays in the mouth the whole time; it goes at the very step of recovery.
    while (eater.State() == NPC::EState::Surprised && Now() < 3.0) {
        EXPECT_TRUE(candy.IsAlive()) << "eaten while startled at " << Now();
        Frame();
    }
    ASSERT_NE(eater.State(), NPC::EState::Surprised);
    EXPECT_FALSE(candy.IsAlive()) << "a candy staying inside is eaten at the first step after";
    EXPECT_EQ(eater.CandyCount(), 1);
}

TEST_F(CandyDestroyerTest, ASwitchedOffMouthEatsNothing) {
    LoadStreet(
        Character("Eater", 0, "NPC", R"("_shouldMove": false, "_candyCount": 0)", Mouth("Eater")));
    Get<game::CandyDestroyer>("Eater/Mouth").SetEnabled(false);
    Candy& candy = DropCandy(0.2f);
    FramesFor(1.0);
    EXPECT_TRUE(candy.IsAlive());
    EXPECT_EQ(Get<NPC>("Eater").CandyCount(), 0);
}

// The player's hit box takes a candy as it enters; a mouth takes one only while it stays.
// A candy that arrives at both in the same step is therefore the player's, and when a
// mouth and the hit box reach for it in the same step anyway (the mouth opening again
// just as the player arrives), contacts go out oldest collider first: the player's hit
// box belongs to the street from the start, older than any eater or candy. Either way
// the candy counts once.
TEST_F(CandyDestroyerTest, ACandyReachingThePlayerAndAMouthInTheSameStepIsThePlayers) {
    LoadStreet(Character("Eater", 0.5f, "NPC", R"("_shouldMove": false, "_candyCount": 0)",
                         Mouth("Eater", 1.0f)),
               true, 0.0f);
    const engine::Handle<Candy> candy(&DropCandy(0.25f)); // inside the hit box and the mouth
    FramesFor(1.0);
    EXPECT_TRUE(!candy || !candy->IsAlive()) << "taken (and gone once its pickup played)";
    EXPECT_EQ(Stage().CollectedCandyCount, 21);
    EXPECT_EQ(Get<NPC>("Eater").CandyCount(), 0);
}

TEST_F(CandyDestroyerTest, AMouthOpeningAgainAsThePlayerArrivesLeavesTheCandyToThePlayer) {
    LoadStreet(Character("Eater", 5.0f, "NPC",
                         R"("_shouldMove": false, "_candyCount": 0,
                            "_surprisedRecoveryDuration": 1.0)",
                         Mouth("Eater", 1.0f)),
               true, -5.0f);
    NPC& eater = Get<NPC>("Eater");
    Frame();
    ASSERT_TRUE(eater.Surprised(false));
    const double recovery = Now() + 1.0;
    Candy& candy = DropCandy(5.0f);
    // One step before the mouth opens again, the player steps onto the candy.
    StepUntilFrames(recovery - STEP - 1e-6);
    ASSERT_TRUE(candy.IsAlive());
    Object("Player").GetTransform().SetPosition({5.0f, GROUND, 0.0f});
    Frame();
    ASSERT_NE(eater.State(), NPC::EState::Surprised) << "the step of recovery";
    EXPECT_FALSE(candy.IsAlive());
    EXPECT_EQ(Stage().CollectedCandyCount, 21);
    EXPECT_EQ(eater.CandyCount(), 0);
}

} // namespace
} // namespace candy_test
