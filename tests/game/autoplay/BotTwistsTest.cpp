// The bot and the street's twists: falling stars, the pursuer, the cannon merchant and
// the mirrored picture, decided from what a player would see, and read from a street.

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/UIText.h"
#include "engine/ui/UiComponents.h"
#include "game/autoplay/Bot.h"
#include "game/autoplay/BotCharacters.h"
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

BotView::Character Pursuer(float x, bool bFacingRight) {
    BotView::Character c = bot_test::Attacker(x, bFacingRight);
    c.Id = 9;
    c.IsPursuer = true;
    c.Look = "feyrick";
    return c;
}

BotView::Character Riser(float x, bool bFacingRight) {
    BotView::Character c = Walker(x, bFacingRight);
    c.Id = 10;
    c.IsAttacker = true;
    c.IsRiser = true;
    c.Look = "cadmire";
    return c;
}

BotView::Character Merchant(float x) {
    BotView::Character c = Walker(x, false);
    c.Id = 23;
    c.IsMerchant = true;
    c.Look = "brekko";
    return c;
}

BotView Street(float playerX, bool bPlayerFacingRight, std::vector<BotView::Character> characters,
               std::vector<float> trees = {}, int candies = 20) {
    BotView view;
    view.HasPlayer = true;
    view.PlayerX = playerX;
    view.PlayerY = -5.6f;
    view.IsPlayerFacingRight = bPlayerFacingRight;
    view.CameraX = playerX;
    view.Characters = std::move(characters);
    view.Trees = std::move(trees);
    view.CandyCount = candies;
    return view;
}

// The merchant on screen with his offer up (the bubble reads 15).
BotView Offering(BotView view, float merchantX) {
    view.Characters.push_back(Merchant(merchantX));
    view.Merchant = {true, merchantX, true, 15};
    return view;
}

BotView Hiding(BotView view) {
    view.IsPlayerHiding = true;
    return view;
}

struct TwistCase {
    const char* Name;
    BotView View;
    bool IsSurpriseExpected;
    bool IsInteractExpected;
    std::optional<float> ExpectedStick;
};

class BotTwistDecisionTest : public ::testing::TestWithParam<TwistCase> {};

TEST_P(BotTwistDecisionTest, AnswersAsAPlayerWould) {
    const TwistCase& c = GetParam();
    Bot bot(7);
    const BotCommand command = bot.Decide(c.View, 10.0);
    EXPECT_EQ(command.IsSurprisePressed, c.IsSurpriseExpected);
    EXPECT_EQ(command.IsInteractPressed, c.IsInteractExpected);
    if (c.ExpectedStick) {
        EXPECT_FLOAT_EQ(command.Stick, *c.ExpectedStick);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BotTwistDecisionTest,
    ::testing::Values(
        // The pursuer coming, a tree on screen: run to it, and hide there.
        TwistCase{"RunToATreeFromThePursuer", Street(0, true, {Pursuer(9, false)}, {-6}), false,
                  false, -Bot::SPRINT},
        TwistCase{"HideFromThePursuer", Street(0, true, {Pursuer(9, false)}, {0.2f}), false, true,
                  0},
        // It cannot be startled: in reach, unaware, no tree: run, never shout at it.
        TwistCase{"NeverShoutsAtThePursuer", Street(0, true, {Pursuer(4, false)}), false, false,
                  -Bot::SPRINT},
        // Hidden while it is near or coming: stay; once it has gone by and walks away: out.
        TwistCase{"StayHiddenWhileItIsNear", Hiding(Street(0, true, {Pursuer(-6, false)}, {0})),
                  false, false, 0},
        TwistCase{"OutOnceItHasGone", Hiding(Street(0, true, {Pursuer(-11, false)}, {0})), false,
                  true, 0},
        // With the merchant offering and the candies to pay: buy the shot.
        TwistCase{"BuyAShotAtThePursuer", Offering(Street(0, true, {Pursuer(9, false)}), 3), false,
                  true, 0},
        TwistCase{"BuyAShotAtTheRiser", Offering(Street(0, true, {Riser(-8, true)}), -2), false,
                  true, 0},
        // Fourteen candies do not pay fifteen: leave the merchant alone and hide.
        TwistCase{"CannotPay", Offering(Street(0, true, {Pursuer(9, false)}, {-6}, 14), 3), false,
                  false, -Bot::SPRINT},
        // Nobody worth a shot: nothing is bought, and the merchant is never startled.
        TwistCase{"NothingToShootAt", Offering(Street(0, false, {}), -3), false, false,
                  std::nullopt}),
    [](const ::testing::TestParamInfo<TwistCase>& info) { return info.param.Name; });

TEST(BotTwistsTest, WalksToAMerchantItHasSeenWhenThePursuerComes) {
    Bot bot(7);
    bot.Decide(Offering(Street(0, true, {}), 12), 1.0); // seen on the way
    BotView later = Street(-10, true, {Pursuer(-25, true)});
    later.CameraX = -16; // the merchant is out of view now
    const BotCommand command = bot.Decide(later, 5.0);
    EXPECT_FLOAT_EQ(command.Stick, Bot::SPRINT) << "toward the merchant at 12";
    EXPECT_FALSE(command.IsInteractPressed);
}

TEST(BotTwistsTest, StepsOutFromUnderAFallingStarOrHidesFromIt) {
    auto sky = [](float starY, std::vector<float> trees, bool bHiding) {
        BotView view = Street(0, true, {Walker(11, true)}, std::move(trees));
        view.IsPlayerHiding = bHiding;
        view.Stars.push_back({77, 0.4f, starY});
        return view;
    };
    {
        Bot bot(7);
        bot.Decide(sky(6.0f, {}, false), 10.0);
        const BotCommand step = bot.Decide(sky(4.8f, {}, false), 10.1); // falls at 12 / s
        EXPECT_FLOAT_EQ(step.Stick, -Bot::SPRINT) << "away from where it comes down";
    }
    {
        Bot bot(7);
        EXPECT_TRUE(bot.Decide(sky(-1.0f, {0.3f}, false), 10.0).IsInteractPressed)
            << "a tree at hand: behind it";
        EXPECT_EQ(bot.Decide(sky(-2.0f, {0.3f}, true), 10.1), BotCommand{}) << "and stay there";
    }
    {
        Bot bot(7);
        BotView beside = sky(1.0f, {}, false);
        beside.Stars[0].X = 4.0f;
        EXPECT_FLOAT_EQ(bot.Decide(beside, 10.0).Stick, Bot::SPRINT)
            << "a star beside the player changes nothing: on to the walker";
    }
}

// Each star's fall is worked out from where that star was at the last look, whatever else is
// in view and in whatever order; a star that left the view is a new one when it comes back.
TEST(BotTwistsTest, FollowsEachStarFromItsOwnLastPlace) {
    struct Look {
        double Time;
        std::vector<BotView::Star> Stars;
        float Stick;
        const char* Why;
    };
    // The player stands at 0 with the chest at -4.8.
    const Look looks[] = {
        {10.0,
         {{90, -8.0f, 0.4f}, {40, 3.0f, 0.4f}, {5, 8.0f, 0.4f}},
         -Bot::SPRINT,
         "first seen, each falls straight down beside the player: on to the walker"},
        {10.1,
         {{5, 8.0f, -0.8f}, {40, 2.0f, -0.8f}, {90, -8.0f, -0.8f}},
         Bot::SPRINT,
         "the middle one drifts left onto the player: away to the right"},
        {10.2,
         {{90, 2.05f, -1.4f}, {5, 8.0f, -2.0f}},
         -Bot::SPRINT,
         "it left the view, and another crossed over to where it was"},
        {10.3,
         {{5, 8.0f, -3.2f}, {40, 1.6f, -2.0f}, {90, 2.05f, -3.2f}},
         -Bot::SPRINT,
         "back, it is new: straight down, just beside the player (as is the other)"},
    };
    Bot bot(7);
    for (const Look& look : looks) {
        BotView view = Street(0, true, {Walker(-11, false)});
        view.Stars = look.Stars;
        EXPECT_FLOAT_EQ(bot.Decide(view, look.Time).Stick, look.Stick) << look.Why;
    }
}

TEST(BotTwistsTest, AMirroredPictureIsPlayedAsTheStreetItShows) {
    const std::vector<BotView> streets = {
        Street(0, true, {Walker(5, true)}),
        Street(0, true, {Walker(11, true)}),
        Street(3, false, {Walker(-1, false), Pursuer(14, false)}, {-4}),
        Offering(Street(0, true, {Riser(-8, true)}), -2),
        Street(0, true, {}),
    };
    for (const BotView& street : streets) {
        Bot plain(11);
        Bot mirrored(11);
        const BotView drawn = street.Mirrored();
        ASSERT_TRUE(drawn.IsMirrored);
        EXPECT_EQ(mirrored.Decide(drawn, 10.0), plain.Decide(street, 10.0));
    }
    BotView drawn = Street(0, true, {Walker(5, true)}).Mirrored();
    EXPECT_FLOAT_EQ(drawn.Characters[0].X, -5.0f) << "on screen the walker is on the left";
    EXPECT_FLOAT_EQ(Bot(11).Decide(drawn, 10.0).Stick, 0.0f) << "and in reach: a shout, no step";
}

// Reading the twists off a street: the stars in view, the counter, the merchant's offer
// and price, and a mirrored camera.
class BotTwistsViewTest : public testing_support::StreetFixture {
protected:
    void SetUp() override {
        StreetFixture::SetUp();
        engine::RegisterUiComponents();
    }
};

// A standing merchant with a cannon and a price bubble that asks 15.
constexpr const char* MERCHANT = R"({"name": "Brekko", "position": [-3, 0, 0], "components": [
        {"type": "Rigidbody2D", "GravityScale": 0}, {"type": "NPC", "_shouldMove": false}],
    "children": [{"name": "Sprite", "components": [{"type": "SpriteRenderer"}]},
                 {"name": "Cannon"},
                 {"name": "Price Bubble", "children": [
                   {"name": "Price", "components": [{"type": "TextLabel", "Text": "15"}]}]}]})";

TEST_F(BotTwistsViewTest, ReadsStarsTheCounterTheOfferAndTheMirror) {
    LoadStreet(R"({"name": "Camera", "position": [2, 0, -10], "components": [{"type": "Camera"}]},
        {"name": "Candy Count", "components": [{"type": "UIText", "Text": "37"}]},
        {"name": "Star", "position": [5, 3, 0], "components": [{"type": "SpriteRenderer"}]},
        {"name": "High Star", "position": [4, 20, 0], "components": [{"type": "SpriteRenderer"}]},
        )" + std::string(MERCHANT));
    for (const char* star : {"Star", "High Star"}) {
        Object(star).GetComponent<engine::SpriteRenderer>()->Sprite.Path =
            "art/twists/sheet.json#star";
    }
    Step(1);
    BotView view = BotView::Look(GetScene());
    EXPECT_EQ(view.CandyCount, 37);
    ASSERT_EQ(view.Stars.size(), 1u) << "one is still above the screen";
    EXPECT_FLOAT_EQ(view.Stars[0].X, 5.0f);
    EXPECT_TRUE(view.Merchant.IsSeen);
    EXPECT_TRUE(view.Merchant.IsOffering);
    EXPECT_EQ(view.Merchant.Price, 15);
    ASSERT_EQ(view.Characters.size(), 1u);
    EXPECT_TRUE(view.Characters[0].IsMerchant);
    EXPECT_FALSE(view.IsMirrored);

    Object("Brekko").FindChild("Price Bubble")->SetActive(false);
    auto* camera = Object("Camera").GetComponent<engine::Camera>();
    camera->SetProjectionMatrix(camera->GetProjectionMatrix() *
                                engine::Matrix4x4::Scale({-1.0f, 1.0f, 1.0f}));
    view = BotView::Look(GetScene());
    EXPECT_TRUE(view.IsMirrored);
    EXPECT_FALSE(view.Merchant.IsOffering);
    EXPECT_FLOAT_EQ(view.Stars[0].X, -1.0f) << "as drawn: mirrored about the camera at 2";
    EXPECT_FLOAT_EQ(view.Merchant.X, 7.0f);
    EXPECT_FLOAT_EQ(view.Mirrored().Merchant.X, -3.0f);
}

// The counter and the price are read every frame while their texts change now and then: each
// look reads what they show now, whatever was read before.
TEST_F(BotTwistsViewTest, ReadsTheCounterAndThePriceAsTheirTextsChange) {
    LoadStreet(R"({"name": "Camera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
        {"name": "Candy Count", "components": [{"type": "UIText", "Text": "3"}]},
        )" + std::string(MERCHANT));
    Step(1);
    struct Case {
        const char* Counter;
        const char* Price;
        int CandyCount;
        int MerchantPrice;
    };
    const Case cases[] = {
        {"3", "15", 3, 15},
        {"3", "15", 3, 15}, // the same again
        {"4", "15", 4, 15},
        {"", "20", -1, 20}, // no number: hidden as far as the bot can tell
        {"x", "", -1, Bot::DEFAULT_PRICE},
        {"12 left", "7", 12, 7},
        {"4", "15", 4, 15}, // back to texts read before
        {"-2", "15", -2, 15},
        {"15", "3", 15, 3}, // each the other's earlier text
    };
    auto& counter = *Object("Candy Count").GetComponent<engine::UIText>();
    auto& price =
        *Object("Brekko").FindChild("Price Bubble/Price")->GetComponent<engine::TextLabel>();
    for (const Case& c : cases) {
        counter.Text = c.Counter;
        price.SetText(c.Price);
        const BotView view = BotView::Look(GetScene());
        const std::string when =
            std::string("counter '") + c.Counter + "', price '" + c.Price + "'";
        EXPECT_EQ(view.CandyCount, c.CandyCount) << when;
        EXPECT_EQ(view.Merchant.Price, c.MerchantPrice) << when;
    }
}

// What the eye keeps of the stage between changes of its structure must not hide what changes
// in play: a price relabelled, a price bubble replaced, a picture given to an object later.
TEST_F(BotTwistsViewTest, SeesThePriceAndStarsAsTheyChangeInPlay) {
    LoadStreet(R"({"name": "Camera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
        {"name": "Late Star", "position": [1, 3, 0]},
        )" + std::string(MERCHANT));
    Step(1);
    EXPECT_EQ(BotView::Look(GetScene()).Merchant.Price, 15);
    EXPECT_TRUE(BotView::Look(GetScene()).Stars.empty());

    Object("Brekko")
        .FindChild("Price Bubble/Price")
        ->GetComponent<engine::TextLabel>()
        ->SetText("20");
    EXPECT_EQ(BotView::Look(GetScene()).Merchant.Price, 20);

    engine::Destroy(*Object("Brekko").FindChild("Price Bubble"));
    Step(1);
    BotView view = BotView::Look(GetScene());
    EXPECT_FALSE(view.Merchant.IsOffering) << "the bubble is gone";
    EXPECT_EQ(view.Merchant.Price, Bot::DEFAULT_PRICE);
    engine::GameObject& bubble =
        GetScene().CreateObject("Price Bubble", &Object("Brekko").GetTransform());
    GetScene()
        .CreateObject("Price", &bubble.GetTransform())
        .AddComponent<engine::TextLabel>()
        .SetText("9");
    view = BotView::Look(GetScene());
    EXPECT_TRUE(view.Merchant.IsOffering) << "a new bubble";
    EXPECT_EQ(view.Merchant.Price, 9);

    // Only an object's first picture is what it shows.
    engine::GameObject& late = Object("Late Star");
    late.AddComponent<engine::SpriteRenderer>().Sprite.Path = "art/candy/sheet.json#candy";
    late.AddComponent<engine::SpriteRenderer>().Sprite.Path = "art/twists/sheet.json#star";
    Step(1);
    EXPECT_TRUE(BotView::Look(GetScene()).Stars.empty());
    late.GetComponent<engine::SpriteRenderer>()->Sprite.Path = "art/twists/sheet.json#star";
    GetScene().CreateObject("Marker"); // the structure changes
    Step(1);
    view = BotView::Look(GetScene());
    ASSERT_EQ(view.Stars.size(), 1u);
    EXPECT_FLOAT_EQ(view.Stars[0].X, 1.0f);
}

} // namespace
