// The bot's choices from what is on screen, and how it reads the screen from a street.

#include "game/autoplay/Bot.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/autoplay/BotCharacters.h"
#include "game/autoplay/BotEye.h"
#include "game/npc/StreetFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using bot_test::Attacker;
using bot_test::Walker;
using game::Bot;
using game::BotCommand;
using game::BotView;

BotView Street(float playerX, bool bPlayerFacingRight, std::vector<BotView::Character> characters,
               std::vector<float> candies = {}, std::vector<float> trees = {}) {
    BotView view;
    view.HasPlayer = true;
    view.PlayerX = playerX;
    view.IsPlayerFacingRight = bPlayerFacingRight;
    view.CameraX = playerX;
    view.Characters = std::move(characters);
    view.Candies = std::move(candies);
    view.Trees = std::move(trees);
    return view;
}

struct DecisionCase {
    const char* Name;
    BotView View;
    bool IsSurpriseExpected;
    bool IsInteractExpected;
    std::optional<float> ExpectedStick; // sign and size; 0 = stand; none = any (wandering)
};

class BotDecisionTest : public ::testing::TestWithParam<DecisionCase> {};

TEST_P(BotDecisionTest, ChoosesWhatAPlayerWould) {
    const DecisionCase& c = GetParam();
    Bot bot(7);
    const BotCommand command = bot.Decide(c.View, 10.0);
    EXPECT_EQ(command.IsSurprisePressed, c.IsSurpriseExpected);
    EXPECT_EQ(command.IsInteractPressed, c.IsInteractExpected);
    if (c.ExpectedStick) {
        EXPECT_FLOAT_EQ(command.Stick, *c.ExpectedStick);
    }
}

BotView Hiding(BotView view) {
    view.IsPlayerHiding = true;
    return view;
}

BotView Aware(BotView view) {
    view.Characters[0].IsAware = true;
    return view;
}

BotView Surprised(BotView view) {
    view.Characters[0].IsSurprised = true;
    return view;
}

BotView CameraAt(BotView view, float x) {
    view.CameraX = x;
    return view;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BotDecisionTest,
    ::testing::Values(
        // Its back to the player, in reach in front: surprise.
        DecisionCase{"BackTurnedInReach", Street(0, true, {Walker(5, true)}), true, false, 0},
        // Facing the player but unaware, in reach in front: surprise before it looks.
        DecisionCase{"ComingTowardInReach", Street(0, true, {Walker(9, false)}), true, false, 0},
        // Out of reach and far: sprint closer (a sprint is heard only within 5 units).
        DecisionCase{"OutOfReachFar", Street(0, true, {Walker(11, true)}), false, false,
                     Bot::SPRINT},
        // Behind the player, close: turn toward it at a sneak (no sprint to be heard).
        DecisionCase{"BehindClose", Street(0, true, {Walker(-1, false)}), false, false,
                     -Bot::SNEAK},
        // It has seen the player (exclamation): a surprise would fail; walk on.
        DecisionCase{"AwareIsLeftAlone", Aware(Street(0, true, {Walker(5, true)})), false, false,
                     std::nullopt},
        DecisionCase{"SurprisedIsLeftAlone", Surprised(Street(0, true, {Walker(5, true)})), false,
                     false, std::nullopt},
        // A candy nearer than any character: go over it at full speed.
        DecisionCase{"CandyFirst", Street(0, true, {Walker(-11, false)}, {-3}), false, false,
                     -Bot::SPRINT},
        // An attacker close and facing the player, a tree near: run to the tree...
        DecisionCase{"RunToTree", Street(0, true, {Attacker(5, false)}, {}, {-3}), false, false,
                     -Bot::SPRINT},
        // ...and, at the tree, hide.
        DecisionCase{"HideAtTree", Street(0, true, {Attacker(5, false)}, {}, {0.3f}), false, true,
                     0},
        // Hidden while it is still close and facing: stay put.
        DecisionCase{"StayHidden", Hiding(Street(0, true, {Attacker(5, false)}, {}, {0})), false,
                     false, 0},
        // Hidden with no danger: leave the tree.
        DecisionCase{"LeaveTree", Hiding(Street(0, true, {}, {}, {0})), false, true, 0},
        // A startled attacker lunges: a careful player leaves one in reach alone, and holds
        // back a surprise that would reach it together with another character.
        DecisionCase{"AttackerFromBehind", Street(0, true, {Attacker(5, true)}), false, false,
                     std::nullopt},
        DecisionCase{"WalkerBesideAnAttacker",
                     Street(0, true, {Walker(3, true), Attacker(8, true)}), false, false,
                     std::nullopt},
        // No tree and an unaware attacker in reach in front: surprise it first.
        DecisionCase{"AttackerNoTree", Street(0, true, {Attacker(5, false)}), true, false, 0},
        // No tree, the attacker behind and facing the player: run away from it.
        DecisionCase{"FleeAttacker", Street(0, false, {Attacker(4, false)}), false, false,
                     -Bot::SPRINT}),
    [](const ::testing::TestParamInfo<DecisionCase>& info) { return info.param.Name; });

TEST(BotTest, OffScreenCharactersLeaveTheBotWandering) {
    Bot bot(7);
    const BotCommand command = bot.Decide(CameraAt(Street(0, true, {Walker(5, true)}), -20), 10.0);
    EXPECT_FALSE(command.IsSurprisePressed);
    EXPECT_NE(command.Stick, 0.0f) << "nothing in view: it walks the street";
}

TEST(BotTest, ASurpriseIsPressedOncePerSurpriseDuration) {
    Bot bot(7);
    const BotView view = Street(0, true, {Walker(5, true)});
    EXPECT_TRUE(bot.Decide(view, 10.0).IsSurprisePressed);
    EXPECT_FALSE(bot.Decide(view, 10.5).IsSurprisePressed) << "the first surprise still runs";
    EXPECT_TRUE(bot.Decide(view, 10.0 + Bot::SURPRISE_COOLDOWN).IsSurprisePressed);
}

TEST(BotTest, WanderingRepeatsForASeedAndNeverTouchesTheGamesGenerator) {
    auto walk = [](std::uint32_t seed) {
        Bot bot(seed);
        std::vector<float> sticks;
        BotView view = Street(0, true, {});
        for (int frame = 0; frame < 3000; ++frame) {
            const float stick = bot.Decide(view, frame / 60.0).Stick;
            sticks.push_back(stick);
            view.PlayerX += stick * 0.2f;
            view.CameraX = view.PlayerX;
        }
        return sticks;
    };
    engine::Random::InitState(1);
    const int expected = engine::Random::Range(0, 1 << 30);
    engine::Random::InitState(1);
    EXPECT_EQ(walk(3), walk(3));
    EXPECT_NE(walk(3), walk(4));
    EXPECT_EQ(engine::Random::Range(0, 1 << 30), expected) << "the game's draws are untouched";
}

TEST(BotTest, RemembersWhoItStartledUntilTheirQuestionMarkShowsTheyLostSight) {
    using E = BotView::EEmote;
    auto street = [](E emote, bool bSurprised) {
        BotView::Character c = Walker(5, true);
        c.Id = 42;
        c.Emote = emote;
        c.IsSurprised = bSurprised;
        return Street(0, true, {c});
    };
    Bot bot(7);
    EXPECT_TRUE(bot.Decide(street(E::None, false), 10.0).IsSurprisePressed);
    bot.Decide(street(E::Surprised, true), 10.5); // startled
    EXPECT_FALSE(bot.Decide(street(E::None, false), 20.0).IsSurprisePressed)
        << "it walks on with no icon, but it is still wary";
    bot.Decide(street(E::Question, false), 21.0); // "?": it has lost sight of the player
    EXPECT_TRUE(bot.Decide(street(E::None, false), 30.0).IsSurprisePressed);
}

TEST(BotTest, NoPlayerNoInput) {
    Bot bot(1);
    BotView view = Street(0, true, {Walker(5, true)});
    view.HasPlayer = false;
    EXPECT_EQ(bot.Decide(view, 1.0), BotCommand{});
}

// Reading the screen from a real street: characters with their drawn facing, an attacker
// recognised by what it carries, candies, trees, and nothing beyond the camera's view.
class BotViewTest : public testing_support::StreetFixture {};

TEST_F(BotViewTest, SeesWhatIsDrawnNearTheCamera) {
    const std::string attacker = R"({"name": "Brute", "position": [-4, 0, 0], "components": [
          {"type": "Rigidbody2D", "GravityScale": 0}, {"type": "NPC", "_shouldMove": false}],
        "children": [{"name": "Sprite", "components": [{"type": "SpriteRenderer"}]},
                     {"name": "Club", "tag": "Damage", "components": []}]})";
    LoadStreet(Character("Near", 6, "NPC", R"("_shouldMove": false)") + "," +
               Character("Far", 30, "NPC", R"("_shouldMove": false)") + "," + attacker + "," +
               R"({"name": "Camera", "position": [1, 0, -10], "components": [{"type": "Camera"}]},
                  {"name": "Tree A", "tag": "Tree", "position": [3, 0, 2]},
                  {"name": "Tree B", "tag": "Tree", "position": [-40, 0, 2]})");
    Object("Near").FindChild("Sprite")->GetComponent<engine::SpriteRenderer>()->FlipX = true;
    engine::Instantiate(Stage().GetRandomCandyTemplate(), {2, 0, 0});
    Step(1);

    const BotView view = BotView::Look(GetScene());
    EXPECT_FALSE(view.HasPlayer);
    EXPECT_FLOAT_EQ(view.CameraX, 1.0f);
    ASSERT_EQ(view.Characters.size(), 2u) << "the one at x 30 is off screen";
    for (const BotView::Character& c : view.Characters) {
        if (c.X > 0) {
            EXPECT_FLOAT_EQ(c.X, 6.0f);
            EXPECT_TRUE(c.IsFacingRight) << "drawn mirrored: faces right";
            EXPECT_FALSE(c.IsAttacker);
        } else {
            EXPECT_FLOAT_EQ(c.X, -4.0f);
            EXPECT_FALSE(c.IsFacingRight);
            EXPECT_TRUE(c.IsAttacker) << "carries a Damage child";
        }
        EXPECT_FALSE(c.IsSurprised);
        EXPECT_FALSE(c.IsAware);
    }
    EXPECT_EQ(view.Candies, std::vector<float>{2.0f});
    EXPECT_EQ(view.Trees, std::vector<float>{3.0f});
}

// A view kept from frame to frame keeps only its lists' room: whatever a busier street, a
// mirrored picture or a decision left in it, a look into it reads what a fresh look reads.
TEST_F(BotViewTest, ALookIntoAKeptViewReadsWhatAFreshLookReads) {
    LoadStreet(Character("Near", 6, "NPC", R"("_shouldMove": false)") + "," +
               Character("Left", -3, "NPC", R"("_shouldMove": false)") + "," +
               R"({"name": "Camera", "position": [1, 0, -10], "components": [{"type": "Camera"}]},
                  {"name": "Tree A", "tag": "Tree", "position": [3, 0, 2]})");
    engine::Instantiate(Stage().GetRandomCandyTemplate(), {2, 0, 0});
    Step(1);

    BotView kept;
    kept.HasPlayer = true;
    kept.PlayerX = 5.0f;
    kept.IsPlayerFacingRight = true;
    kept.IsPlayerHiding = true;
    kept.CameraX = 40.0f;
    kept.PlayerY = 2.0f;
    kept.IsMirrored = true;
    kept.CandyCount = 12;
    kept.Merchant = {true, 4.0f, true, 20};
    kept.Characters = {Walker(1.0f), Attacker(2.0f, false), Walker(3.0f), Walker(9.0f)};
    kept.Candies = {1.0f, 2.0f, 8.0f};
    kept.Trees = {4.0f, 5.0f};
    kept.Stars = {{7, 1.0f, 2.0f}};
    kept.Gifts = {3.0f};
    kept.CarriedCandies = {{2.0f, true}};
    kept.Webs = {{1.0f, false}};
    kept.Mouths = {{0.0f, 1.0f, false}};
    BotView cleared = kept;
    cleared.Clear();
    EXPECT_TRUE(cleared == BotView{}) << "a cleared view is a fresh one, every field of it";
    EXPECT_GE(cleared.Characters.capacity(), 4u) << "and keeps its lists' room";

    BotView::Look(GetScene(), kept);
    const BotView fresh = BotView::Look(GetScene());
    EXPECT_EQ(fresh.Characters.size(), 2u);
    EXPECT_TRUE(kept == fresh);

    // Decided on and looked into again after the street changed.
    Bot(3).Decide(std::move(kept), 10.0);
    engine::Destroy(Object("Left"));
    Step(1);
    BotView::Look(GetScene(), kept);
    const BotView later = BotView::Look(GetScene());
    EXPECT_EQ(later.Characters.size(), 1u);
    EXPECT_TRUE(kept == later);
}

// A figure's picture is its nearest part named "Sprite": a child, or one under a sizer that
// grows the body. Which way it is drawn facing is read off that part, also after the figure
// loses one.
TEST_F(BotViewTest, ReadsAFiguresNearestPicturePart) {
    const auto figure = [](const char* name, float x, const char* children) {
        return std::string(R"({"name": ")") + name + R"(", "position": [)" + std::to_string(x) +
               R"(, 0, 0], "components": [{"type": "Rigidbody2D", "GravityScale": 0},
               {"type": "NPC", "_shouldMove": false}], "children": [)" +
               children + "]}";
    };
    LoadStreet(
        figure("Grown", 2, R"({"name": "Sizer", "children": [{"name": "Sprite", "components": [
                                {"type": "SpriteRenderer", "FlipX": true}]}]})") +
        "," +
        figure("Twice", 4, R"({"name": "Sizer", "children": [{"name": "Sprite", "components": [
                                {"type": "SpriteRenderer", "FlipX": false}]}]},
                              {"name": "Sprite", "components": [
                                {"type": "SpriteRenderer", "FlipX": true}]})") +
        "," + R"({"name": "Camera", "position": [0, 0, -10], "components": [{"type": "Camera"}]})");
    Step(1);
    const auto facing = [this](float x) {
        for (const BotView::Character& c : BotView::Look(GetScene()).Characters) {
            if (c.X == x) {
                return std::optional<bool>(c.IsFacingRight);
            }
        }
        return std::optional<bool>();
    };
    EXPECT_EQ(facing(2.0f), true) << "the picture under the sizer";
    EXPECT_EQ(facing(4.0f), true) << "the child, not the one under the sizer";

    engine::Destroy(*Object("Twice").FindChild("Sprite"));
    Step(1);
    EXPECT_EQ(facing(4.0f), false) << "now the one under the sizer";
}

// The eye brings its lists up to date from what changed in the scene: through characters
// made, losing and gaining parts (a part moved from one figure to another, one that hurts, a
// mouth under a sizer), candies coming and going, they must always equal the lists made
// afresh from every object.
void ExpectSameStage(const game::SeenStage& kept, const game::SeenStage& afresh, int when) {
    const auto same = [when](const std::vector<game::SeenObject>& a,
                             const std::vector<game::SeenObject>& b) {
        ASSERT_EQ(a.size(), b.size()) << when;
        for (std::size_t i = 0; i < a.size(); ++i) {
            const game::SeenObject& x = a[i];
            const game::SeenObject& y = b[i];
            EXPECT_EQ(x.Object, y.Object) << when << " " << i;
            EXPECT_EQ(x.Serial, y.Serial) << when;
            EXPECT_EQ(x.Player, y.Player) << when;
            EXPECT_EQ(x.Camera, y.Camera) << when;
            EXPECT_EQ(x.Character, y.Character) << when;
            EXPECT_EQ(x.FlyingWeb, y.FlyingWeb) << when;
            EXPECT_EQ(x.LooseCandy, y.LooseCandy) << when;
            EXPECT_EQ(x.Gift, y.Gift) << when;
            EXPECT_EQ(x.Sprite, y.Sprite) << when;
            EXPECT_EQ(x.Text, y.Text) << when;
            EXPECT_EQ(x.IsTree, y.IsTree) << when;
            EXPECT_EQ(x.IsCandyCounter, y.IsCandyCounter) << when;
            EXPECT_EQ(x.MayBeStar, y.MayBeStar) << when;
            EXPECT_EQ(x.Role, y.Role) << when << " " << x.Object->Name;
            EXPECT_EQ(x.SpritePart, y.SpritePart) << when << " " << x.Object->Name;
            EXPECT_EQ(x.SpritePartRenderer, y.SpritePartRenderer) << when;
            EXPECT_EQ(x.EmotePart, y.EmotePart) << when;
            EXPECT_EQ(x.EmotePartRenderer, y.EmotePartRenderer) << when;
            EXPECT_EQ(x.HasDamagePart, y.HasDamagePart) << when << " " << x.Object->Name;
            EXPECT_EQ(x.HasCannon, y.HasCannon) << when;
            EXPECT_EQ(x.Look, y.Look) << when;
            EXPECT_EQ(x.Mouths, y.Mouths) << when << " " << x.Object->Name;
            EXPECT_EQ(x.PriceBubble, y.PriceBubble) << when;
            EXPECT_EQ(x.PriceLabel, y.PriceLabel) << when;
        }
    };
    same(kept.Street, afresh.Street);
    same(kept.Twists, afresh.Twists);
    EXPECT_EQ(kept.StreetCameras, afresh.StreetCameras) << when;
}

TEST_F(BotViewTest, TheEyesKeptListsAlwaysEqualListsMadeAfresh) {
    LoadStreet(Character("Ann", 2, "NPC", R"("_shouldMove": false)") + "," +
               Character("Bob", 5, "NPC", R"("_shouldMove": false)") + "," +
               R"({"name": "Camera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
                  {"name": "Tree", "tag": "Tree", "position": [3, 0, 2]})");
    Step(1);
    engine::Scene& scene = GetScene();
    int when = 0;
    const auto check = [&] {
        ++when;
        const game::SeenStage& kept = game::SeenObjects(GetScene());
        ExpectSameStage(kept, game::SeenObjectsAfresh(GetScene()), when);
    };
    check();
    engine::GameObject& club = scene.CreateObject("Club", &Object("Ann").GetTransform());
    club.Tag = "Damage";
    check();
    club.GetTransform().SetParent(&Object("Bob").GetTransform(), false);
    check();
    engine::GameObject& sizer = scene.CreateObject("Sizer", &Object("Ann").GetTransform());
    engine::GameObject& mouth = scene.CreateObject("Mouth", &sizer.GetTransform());
    check();
    mouth.AddComponent<engine::BoxCollider2D>();
    check();
    engine::Destroy(*Object("Ann").FindChild("Sprite"));
    Step(1);
    check();
    sizer.GetTransform().SetParent(nullptr, false);
    check();
    engine::Instantiate(Stage().GetRandomCandyTemplate(), {1, 0, 0});
    engine::Instantiate(Stage().GetRandomCandyTemplate(), {4, 0, 0});
    check();
    engine::Destroy(Object("Bob"));
    Step(1);
    check();

    // Many pictures, far apart in the scene's order: some go, some turn into the star's (seen
    // at the next change of the structure) and back, while others come.
    std::vector<engine::GameObject*> pictures;
    for (int i = 0; i < 300; ++i) {
        engine::GameObject& picture = scene.CreateObject("Picture " + std::to_string(i));
        picture.AddComponent<engine::SpriteRenderer>();
        pictures.push_back(&picture);
    }
    check();
    const auto picture = [&](int i) { return pictures[static_cast<size_t>(i)]; };
    for (int i = 0; i < 300; i += 7) {
        engine::Destroy(*picture(i));
    }
    picture(1)->GetComponent<engine::SpriteRenderer>()->Sprite.Path = "art/twists/sheet.json#star";
    picture(250)->GetComponent<engine::SpriteRenderer>()->Sprite.Path =
        "art/twists/sheet.json#star";
    Step(1);
    check();
    picture(250)->GetComponent<engine::SpriteRenderer>()->Sprite.Path = "art/candy/sheet.json#x";
    picture(130)->GetComponent<engine::SpriteRenderer>()->Sprite.Path =
        "art/twists/sheet.json#star";
    engine::Destroy(*picture(299));
    scene.CreateObject("Marker");
    Step(1);
    check();

    LoadStreet(Character("Cid", 1, "NPC", R"("_shouldMove": false)"));
    Step(1);
    check();
}

} // namespace
