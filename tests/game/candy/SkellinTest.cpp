// The web thrower and its web: a web toward the player a second after the fright, at 30
// units a second; it slows a player in the open to 0.3 times for 5 seconds, passes a hidden
// one and ends 10 seconds after its launch with a sparkle where it is.

#include "CandyMoverFixture.h"

#include "engine/input/InputSystem.h"
#include "game/candy/Skellin.h"
#include "game/candy/Web.h"

namespace candy_test {
namespace {

// The tests differ in where the thrower and the player stand. LaunchAWeb carries the shared
// timing, and IsWebbed reads the caught state from the sprite shown on the player.
class SkellinTest : public CandyMoverFixture {
protected:
    void TearDown() override {
        // The stick's value lives in the engine's input and not in this fixture, so it is released
        // here before it can push the player of a later test.
        Stick(0.0f);
        CandyMoverFixture::TearDown();
    }
    void LoadThrower(float x, float playerX) {
        LoadStreet(Character("Spider", x, "Skellin",
                             R"("UniqueID": 17, "_shouldMove": false, "_candyCount": 0,
                                "_surprisedRecoveryDuration": 0.8, "_webLaunchDelay": 1,
                                "_webProjectileSpeed": 30, "_webLifespan": 10)"),
                   true, playerX);
    }
    // The street has no input system: the stick goes straight into the input's frame.
    static void Stick(float value) {
        engine::GetInput().SetVirtualJoystick(value, value != 0.0f);
        engine::GetInput().BeginFrame();
    }
    game::Skellin& Spider() { return Get<game::Skellin>("Spider"); }
    std::vector<game::Web*> Webs() { return All<game::Web>(); }
    // Surprises the thrower and steps to just after its web is out; the launch time.
    double LaunchAWeb() {
        Frame();
        EXPECT_TRUE(Spider().Surprised(false));
        const double t = Now();
        StepUntilFrames(t + 0.98);
        EXPECT_TRUE(Webs().empty());
        StepUntilFrames(t + 1.02);
        EXPECT_EQ(Webs().size(), 1u);
        // Returns the nominal launch time, one second after the fright, and not the current time,
        // which is already about 0.02 s later. Lifetimes are measured from this value.
        return t + 1.0;
    }
    float PlayerVx() { return Object("Player").GetComponent<engine::Rigidbody2D>()->Velocity().x; }
    bool IsWebbed() {
        return Object("Player/Web Sprite").GetComponent<engine::SpriteRenderer>()->Visible;
    }
};

TEST_F(SkellinTest, ThrowsItsWebTowardThePlayerAtThirtyUnitsASecond) {
    LoadThrower(6.0f, -40.0f);
    // The tally is static and may hold catches from earlier tests, so only the difference is
    // checked.
    const int caughtBefore = game::CandyMoverTally::WebsCaught();
    LaunchAWeb();
    ASSERT_EQ(Webs().size(), 1u);
    game::Web& web = *Webs()[0];
    // The player is 46 units to the left, so the web flies straight along -x at the full loaded
    // speed.
    EXPECT_EQ(web.GetComponent<engine::Rigidbody2D>()->Velocity(), (engine::Vector2{-30.0f, 0.0f}));
    EXPECT_FLOAT_EQ(web.GetTransform().Position().z, game::Skellin::WEB_Z);
    EXPECT_FALSE(Object("Web/Sprite").GetComponent<engine::SpriteRenderer>()->FlipX)
        << "drawn flying left";
    const float x = web.GetTransform().Position().x;
    FramesFor(0.5);
    EXPECT_NEAR(web.GetTransform().Position().x, x - 15.0f, 0.01f);

    // At 30 units a second the 46 units take about 1.5 s. Some 2 s have passed since the launch
    // after this step, enough for the web to arrive.
    FramesFor(1.5); // it reaches the player, who stands in the open
    EXPECT_TRUE(Webs().empty()) << "a web that catches goes";
    EXPECT_TRUE(IsWebbed());
    EXPECT_EQ(game::CandyMoverTally::WebsCaught(), caughtBefore + 1);
}

TEST_F(SkellinTest, ACaughtPlayerRunsAtNearlyAThirdOfItsSpeedForFiveSeconds) {
    LoadThrower(6.0f, 0.0f);
    LaunchAWeb();
    FramesFor(0.3);
    ASSERT_TRUE(IsWebbed());
    // An estimate of the moment of the catch: the web needs at most about 0.2 s for the 6 units,
    // and about 0.32 s have passed since the launch. The checks at 4.7 and 5.3 s leave room for
    // the error.
    const double caught = Now() - 0.1;
    Stick(1.0f); // full sprint (10)
    FramesFor(1.0);
    // 0.3 times the full sprint of 10.
    EXPECT_NEAR(PlayerVx(), 3.0f, 1e-4f);
    StepUntilFrames(caught + 4.7);
    EXPECT_NEAR(PlayerVx(), 3.0f, 1e-4f);
    StepUntilFrames(caught + 5.3);
    EXPECT_FALSE(IsWebbed());
    EXPECT_NEAR(PlayerVx(), 10.0f, 1e-4f);
}

TEST_F(SkellinTest, AWebPassesAHiddenPlayerAndEndsTenSecondsAfterItsLaunch) {
    LoadStreet(Character("Spider", 6.0f, "Skellin",
                         R"("UniqueID": 17, "_shouldMove": false, "_candyCount": 0,
                            "_webLaunchDelay": 1, "_webProjectileSpeed": 30, "_webLifespan": 10)") +
                   R"(, {"name": "Tree", "tag": "Tree", "position": [0, -5.62, 2]})",
               true, 0.0f);
    game::PlayerController& player = Player();
    // The player is given the tree as the one nearby before it is told to hide; the assertion
    // makes sure that it really hides, or the web would simply catch it.
    player.NearbyTree.Reset(&Object("Tree"));
    player.IsNearTree = true;
    player.SetHideBehindTree(true, &Object("Tree"), true);
    ASSERT_TRUE(player.IsHiding());
    const double launched = LaunchAWeb();
    const engine::Handle<game::Web> web(Webs()[0]);
    FramesFor(1.0);
    ASSERT_TRUE(web) << "it flew past";
    EXPECT_FALSE(IsWebbed());
    // After about 1.02 s the web has flown some 30.6 units from x = 6, to about -24.6, far beyond
    // the player at 0.
    EXPECT_LT(web->GetTransform().Position().x, -20.0f);

    StepUntilFrames(launched + 9.95);
    ASSERT_TRUE(web);
    const int puffs = Puffs();
    // Both the position and the number of effects are noted just before the end, since the web
    // can't be asked once it is removed.
    const float lastX = web->GetTransform().Position().x;
    StepUntilFrames(launched + 10.05);
    EXPECT_FALSE(web);
    EXPECT_EQ(Puffs(), puffs + 1);
    bool isPuffWhereItEnded = false;
    for (const auto& object : GetScene().Objects()) {
        if (object->Name == "Puff") {
            // Up to about 0.1 s passes between the reading of lastX and the later check, in which
            // the web covers at most about 3 units.
            isPuffWhereItEnded = std::abs(object->GetTransform().Position().x - lastX) < 3.1f;
        }
    }
    EXPECT_TRUE(isPuffWhereItEnded);
    EXPECT_NEAR(lastX, 6.0f - 30.0f * 9.95f, 1.0f);
}

TEST_F(SkellinTest, WhileItAttacksItLooksAtThePlayer) {
    LoadThrower(-6.0f, 0.0f);
    Spider().FaceDirection = game::DirectionX::Left;
    Frame();
    ASSERT_TRUE(Spider().Surprised(false));
    // 0.9 s lies after the fright's 0.8 s and before the web's launch at 1 s. The player is then
    // moved to either side in turn, and the sprite has to follow within a single frame.
    FramesFor(0.9); // the lunge begins after its 0.8 s fright
    ASSERT_EQ(Spider().State(), game::NPC::EState::Attacking);
    auto& sprite = *Object("Spider/Sprite").GetComponent<engine::SpriteRenderer>();
    Object("Player").GetTransform().SetPosition({-20.0f, GROUND, 0.0f});
    Frame();
    EXPECT_FALSE(sprite.FlipX) << "the player went left";
    Object("Player").GetTransform().SetPosition({20.0f, GROUND, 0.0f});
    Frame();
    EXPECT_TRUE(sprite.FlipX) << "and back to the right";
}

} // namespace
} // namespace candy_test
