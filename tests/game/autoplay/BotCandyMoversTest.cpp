// The bot and the candy movers: what it does about webs, candies on mice, gifts and eaters'
// mouths, and how it reads them off a street.

#include "game/autoplay/Bot.h"
#include "game/autoplay/BotCharacters.h"

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/npc/StreetFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using bot_test::Walker;
using game::Bot;
using game::BotCommand;
using game::BotView;

BotView Street(float playerX, std::vector<float> candies = {}, std::vector<float> trees = {}) {
    BotView view;
    view.HasPlayer = true;
    view.PlayerX = playerX;
    view.IsPlayerFacingRight = true;
    view.CameraX = playerX;
    view.Candies = std::move(candies);
    view.Trees = std::move(trees);
    return view;
}

BotView WithWeb(BotView view, float x, bool bFlyingRight) {
    view.Webs.push_back({x, bFlyingRight});
    return view;
}

BotView WithCarried(BotView view, float x, bool bMovingRight) {
    view.CarriedCandies.push_back({x, bMovingRight});
    return view;
}

BotView WithMouth(BotView view, float left, float right, bool bEating) {
    view.Mouths.push_back({left, right, bEating});
    return view;
}

BotView WithGift(BotView view, float x) {
    view.Candies.push_back(x);
    view.Gifts.push_back(x);
    return view;
}

BotView Hiding(BotView view) {
    view.IsPlayerHiding = true;
    return view;
}

struct Case;
void PrintTo(const Case& c, std::ostream* os);

struct Case {
    const char* Name;
    BotView View;
    bool IsInteractExpected;
    float ExpectedStick;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.Name;
}

class BotCandyMoversTest : public ::testing::TestWithParam<Case> {};

TEST_P(BotCandyMoversTest, DoesWhatACarefulPlayerWould) {
    const Case& c = GetParam();
    Bot bot(7);
    const BotCommand command = bot.Decide(c.View, 10.0);
    EXPECT_FALSE(command.IsSurprisePressed);
    EXPECT_EQ(command.IsInteractPressed, c.IsInteractExpected);
    EXPECT_FLOAT_EQ(command.Stick, c.ExpectedStick);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BotCandyMoversTest,
    ::testing::Values(
        // A web coming from the right, a tree close enough to reach first: run to it...
        Case{"RunsToATreeBeforeTheWebArrives", WithWeb(Street(0, {}, {-2.0f}), 12, false), false,
             -Bot::SPRINT},
        // ...at the tree, hide...
        Case{"HidesFromTheWeb", WithWeb(Street(0, {}, {0.2f}), 12, false), true, 0},
        // ...and stay hidden while it is still coming, even with nothing else about.
        Case{"StaysHiddenWhileTheWebComes", Hiding(WithWeb(Street(0, {}, {0}), 8, false)), false,
             0},
        // No tree in time: back away from it (it flies at 30, the player runs at 9).
        Case{"BacksAwayWithoutATree", WithWeb(Street(0, {}, {4.5f}), 6, false), false,
             -Bot::SPRINT},
        // A web flying away is no danger: the candy behind it is fetched as usual.
        Case{"IgnoresAWebFlyingAway", WithWeb(Street(0, {3}), 2, true), false, Bot::SPRINT},
        // A candy on a mouse running toward the player: meet it.
        Case{"MeetsAMouseComingItsWay", WithCarried(Street(0), 6, false), false, Bot::SPRINT},
        // A mouse running away is too quick to catch: a loose candy instead.
        Case{"LetsAMouseRunningAwayGo", WithCarried(Street(0, {-4}), 6, true), false, -Bot::SPRINT},
        // A candy on a mouse comes before a nearer character to sneak up on.
        Case{"ACarriedCandyBeforeACharacter",
             [] {
                 BotView v = WithCarried(Street(0), -12, true);
                 v.Characters = {Walker(10.5f)};
                 return v;
             }(),
             false, -Bot::SPRINT},
        // A candy in an eater's open mouth is as good as gone: the other one it is.
        Case{"LeavesACandyInAnOpenMouth", WithMouth(Street(0, {2, -6}), 1, 3, true), false,
             -Bot::SPRINT},
        // A startled eater does not eat: its candies are there for the taking.
        Case{"TakesCandiesFromAStartledEater", WithMouth(Street(0, {2, -6}), 1, 3, false), false,
             Bot::SPRINT},
        // The gift first, though a plain candy lies nearer.
        Case{"TheGiftFirst", WithGift(Street(0, {-1}), 5), false, Bot::SPRINT}),
    [](const auto& info) { return info.param.Name; });

// Reading the candy movers off a street: a candy on a mouse (and which way the mouse runs),
// a gift among the candies, a web and the way it flies, an eater's mouth and whether its
// owner is startled.
class BotCandyMoversViewTest : public testing_support::StreetFixture {};

TEST_F(BotCandyMoversViewTest, SeesCandiesOnMiceGiftsWebsAndMouths) {
    LoadStreet(Character("Eater", 5, "NPC", R"("_shouldMove": false)") + "," +
               R"({"name": "Camera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
           {"name": "Mouse", "position": [-3, 0, 0], "components": [
             {"type": "Rigidbody2D", "BodyType": "Kinematic"}, {"type": "TizzardMouse"}],
            "children": [{"name": "Sprite", "components": [{"type": "SpriteRenderer", "FlipX": true}]}]},
           {"name": "Web", "position": [8, 0, 0], "components": [
             {"type": "Rigidbody2D", "BodyType": "Kinematic"}, {"type": "Web"}],
            "children": [{"name": "Sprite", "components": [{"type": "SpriteRenderer"}]}]},
           {"name": "Gift", "tag": "Candy", "position": [1, 0, 0], "components": [
             {"type": "Rigidbody2D", "GravityScale": 0}, {"type": "GlimsaCandy"}]})");
    // The eater's mouth, and a candy riding on the mouse.
    engine::GameObject& mouth = GetScene().CreateObject("Mouth", &Object("Eater").GetTransform());
    auto& box = mouth.AddComponent<engine::BoxCollider2D>();
    box.SetSize({2.0f, 1.0f});
    box.SetIsTrigger(true);
    engine::GameObject& candy = engine::Instantiate(Stage().GetRandomCandyTemplate(), {-3, 0, 0});
    candy.GetTransform().SetParent(&Object("Mouse").GetTransform(), true);
    Step(1);

    const BotView view = BotView::Look(GetScene());
    ASSERT_EQ(view.CarriedCandies.size(), 1u);
    EXPECT_FLOAT_EQ(view.CarriedCandies[0].X, -3.0f);
    EXPECT_TRUE(view.CarriedCandies[0].IsMovingRight) << "the mouse is drawn facing right";
    EXPECT_EQ(view.Candies, std::vector<float>{1.0f}) << "a carried candy is not lying about";
    EXPECT_EQ(view.Gifts, std::vector<float>{1.0f});
    ASSERT_EQ(view.Webs.size(), 1u);
    EXPECT_FLOAT_EQ(view.Webs[0].X, 8.0f);
    EXPECT_FALSE(view.Webs[0].IsFlyingRight);
    ASSERT_EQ(view.Mouths.size(), 1u);
    EXPECT_NEAR(view.Mouths[0].Left, 4.0f, 0.05f);
    EXPECT_NEAR(view.Mouths[0].Right, 6.0f, 0.05f);
    EXPECT_TRUE(view.Mouths[0].IsEating);
}

// An eater standing just beyond the view is not seen, but its open mouth reaching into the
// view is.
TEST_F(BotCandyMoversViewTest, AMouthReachingIntoTheViewCountsWhileItsEaterIsBeyondIt) {
    LoadStreet(
        Character("Eater", 13, "NPC", R"("_shouldMove": false)") + "," +
        R"({"name": "Camera", "position": [0, 0, -10], "components": [{"type": "Camera"}]})");
    engine::GameObject& mouth = GetScene().CreateObject("Mouth", &Object("Eater").GetTransform());
    auto& box = mouth.AddComponent<engine::BoxCollider2D>();
    box.SetSize({2.0f, 1.0f});
    box.SetIsTrigger(true);
    Step(1);

    const BotView view = BotView::Look(GetScene());
    EXPECT_TRUE(view.Characters.empty()) << "the eater at 13 is beyond the view's 12.5";
    ASSERT_EQ(view.Mouths.size(), 1u);
    EXPECT_NEAR(view.Mouths[0].Left, 12.0f, 0.05f);
    EXPECT_TRUE(view.Mouths[0].IsEating);
}

} // namespace
