// The horn-blower: its fright startles its near neighbours, and other horn-blowers pass
// it on.

#include "game/characters/Pimbly.h"
#include "game/characters/CharacterFixture.h"

#include <string>

namespace {

using game::NPC;

// Startles one Pimbly among motionless characters and checks by their states whom the fright
// reaches. Still builds each of them without movement, so the distances written in a test hold
// until the fright. Listed must fetch every character that should be reachable before the fright,
// since the fright goes only to those in the street list.
class PimblyTest : public characters_test::CharacterFixture {
protected:
    static std::string Still(const std::string& name, float x, const std::string& type = "NPC") {
        return Cast(name, x, type, R"("_shouldMove": false, "_candyCount": 0)");
    }
};

TEST_F(PimblyTest, ItsFrightReachesCharactersCloserThanFiveUnitsAwareOrNot) {
    LoadStreet(Still("Pimbly", 0.0f, "Pimbly") + "," + Still("Near", 4.0f) + "," +
               Still("Far", -6.0f) + "," + Still("Edge", 5.0f));
    NPC& pimbly = Listed("Pimbly");
    NPC& nearby = Listed("Near");
    NPC& far = Listed("Far");
    NPC& edge = Listed("Edge");
    // Distances from the Pimbly at 0 are 4, 6 and 5, so only Near lies within reach.
    PlacePlayer(-2.0f);
    Step(1);
    nearby.SetAwareOfPlayer(true);
    ASSERT_TRUE(pimbly.Surprised(true));
    EXPECT_EQ(nearby.State(), NPC::EState::Surprised) << "not the player's fright: it works";
    EXPECT_EQ(far.State(), NPC::EState::Idle);
    EXPECT_EQ(edge.State(), NPC::EState::Idle) << "exactly five is out of reach";
}

TEST_F(PimblyTest, HornBlowersPassTheFrightAlongTheStreet) {
    LoadStreet(Still("First", 0.0f, "Pimbly") + "," + Still("Second", 4.0f, "Pimbly") + "," +
               Still("Beyond", 8.0f) + "," + Still("Unlisted", 2.0f));
    NPC& first = Listed("First");
    NPC& second = Listed("Second");
    NPC& beyond = Listed("Beyond");
    // Fetched with Cast and not Listed on purpose: at 2 it is nearer than Second, yet it must stay
    // idle.
    NPC& unlisted = Cast("Unlisted");
    Step(1);
    ASSERT_TRUE(first.Surprised(false));
    EXPECT_EQ(second.State(), NPC::EState::Surprised);
    EXPECT_EQ(beyond.State(), NPC::EState::Surprised)
        << "eight from the first, four from the second";
    EXPECT_EQ(unlisted.State(), NPC::EState::Idle) << "only characters of the street list";
}

} // namespace
