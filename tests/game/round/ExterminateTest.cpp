// Removing a character from the street: who may be removed, what goes with it, and the
// pursuer's return.

#include "engine/core/Time.h"
#include "game/characters/CharacterFixture.h"
#include "game/data/DataManager.h"
#include "game/round/StreetEvents.h"

#include <string>

namespace {

using game::NPC;
using A = game::ArchievementInfo::EID;

// Achievement progress lives in static DataManager state that outlasts a test, so both SetUp and
// TearDown reset it. Without that, an achievement cleared by one test would still read as cleared
// in the next.
class ExterminateTest : public characters_test::CharacterFixture {
protected:
    void SetUp() override {
        CharacterFixture::SetUp();
        game::DataManager::Reset();
    }
    void TearDown() override {
        CharacterFixture::TearDown();
        game::DataManager::Reset();
    }
    static bool IsCleared(A id) { return game::DataManager::GetArchievementProgress(id).bCleared; }
};

TEST_F(ExterminateTest, ARemovedCharacterLeavesTheListsAndDropsItsCandiesWhenItDropsAtOnce) {
    LoadStreet(Cast("Drummer", 2.0f, "NPC", R"("UniqueID": 8, "DropCandiesAtOnce": true)") + "," +
               Cast("Walker", 6.0f, "NPC", R"("UniqueID": 2)"));
    NPC& drummer = Listed("Drummer");
    NPC& walker = Listed("Walker");
    Step(1);
    // The counter is read before the first removal and compared by difference, so the check does
    // not depend on what it held earlier.
    const int removals = game::StreetEvents::Run().Exterminations;
    ASSERT_TRUE(Stage().Exterminate(&drummer));
    EXPECT_EQ(LiveCandies(), 3);
    // The list shrinks inside the call, before another frame runs. Whether the objects are gone is
    // checked after the next step.
    EXPECT_EQ(Stage().NPCInstances.size(), 1u);
    ASSERT_TRUE(Stage().Exterminate(&walker));
    EXPECT_EQ(LiveCandies(), 3) << "a spread dropper keeps its candies";
    Step(1);
    EXPECT_TRUE(IsGone("Drummer"));
    EXPECT_TRUE(IsGone("Walker"));
    EXPECT_TRUE(Stage().SpawnedUniqueNPCSet.empty());
    EXPECT_EQ(game::StreetEvents::Run().Exterminations, removals + 2);
}

TEST_F(ExterminateTest, CharactersTheSpawnerDoesNotListOrThatAreLeavingStay) {
    LoadStreet(Cast("Stranger", 2.0f, "NPC", R"("UniqueID": 10, "DropCandiesAtOnce": true)") + "," +
               Cast("Leaver", 4.0f, "NPC", R"("UniqueID": 9, "DropCandiesAtOnce": true)"));
    NPC& stranger = Cast("Stranger");
    NPC& leaver = Listed("Leaver");
    Step(1);
    // No frame runs between this and the call below, so the leaver still has its object while its
    // destruction is already under way.
    engine::Destroy(leaver.GetGameObject()); // walking off the street this very frame
    EXPECT_FALSE(Stage().Exterminate(&stranger));
    EXPECT_FALSE(Stage().Exterminate(&leaver));
    EXPECT_FALSE(Stage().Exterminate(nullptr));
    EXPECT_EQ(LiveCandies(), 0);
    EXPECT_FALSE(IsCleared(A::JiangshiExtermination));
    EXPECT_FALSE(IsCleared(A::MikoExtermination));
    // A time of -1 means that nothing is scheduled.
    EXPECT_FLOAT_EQ(Stage().FeyrickSpawnTime(), -1.0f) << "no return scheduled";
    Step(1);
    // A refused removal must leave the character standing, also after a full frame.
    EXPECT_FALSE(IsGone("Stranger"));
}

TEST_F(ExterminateTest, RemovingTheRiserOrThePursuerClearsItsAchievement) {
    LoadStreet(Cast("Riser", 2.0f, "NPC", R"("UniqueID": 10)") + "," +
               Cast("Pursuer", 4.0f, "NPC", R"("UniqueID": 9)"));
    NPC& riser = Listed("Riser");
    NPC& pursuer = Listed("Pursuer");
    Step(1);
    // The achievements follow UniqueID: 10 clears the first and leaves the second untouched, and 9
    // then clears the second.
    ASSERT_TRUE(Stage().Exterminate(&riser));
    EXPECT_TRUE(IsCleared(A::JiangshiExtermination));
    EXPECT_FALSE(IsCleared(A::MikoExtermination));
    ASSERT_TRUE(Stage().Exterminate(&pursuer));
    EXPECT_TRUE(IsCleared(A::MikoExtermination));
}

TEST_F(ExterminateTest, OutsideARoundTheAchievementsIgnoreTheRemoval) {
    LoadStreet(Cast("Riser", 2.0f, "NPC", R"("UniqueID": 10)"));
    NPC& riser = Listed("Riser");
    // The removal itself still succeeds with this flag off. What changes is that the achievement
    // is not credited.
    Stage().IsPlaying = false;
    Step(1);
    ASSERT_TRUE(Stage().Exterminate(&riser));
    EXPECT_FALSE(IsCleared(A::JiangshiExtermination));
}

TEST_F(ExterminateTest, RemovingThePursuerSchedulesItsReturnTwentySecondsLater) {
    LoadStreet(Cast("Pursuer", 2.0f, "NPC", R"("UniqueID": 9)"));
    NPC& pursuer = Listed("Pursuer");
    StepUntil(3.0);
    // The time is read back after stepping, since a frame may land a little past 3 s. A removal at
    // exactly 3 s gives a return at 23 s.
    const float removedAt = engine::Time::Now();
    ASSERT_TRUE(Stage().Exterminate(&pursuer));
    EXPECT_FALSE(Stage().IsFeyrickSpawned());
    EXPECT_FLOAT_EQ(Stage().FeyrickSpawnTime(),
                    removedAt + game::StageManager::FEYRICK_RESPAWN_DELAY);
}

} // namespace
