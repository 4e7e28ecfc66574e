// The mouse thief and its mice: the release, the landing, where a mouse runs (the stable,
// distance-ordered list, skipped candies, home with or without a candy, off once its owner
// is gone), its lifetime, fetching and delivering, and what becomes of a carried candy.

#include "CandyMoverFixture.h"

#include "game/candy/Tizzard.h"
#include "game/candy/TizzardMouse.h"

#include <functional>

namespace candy_test {
namespace {

using game::ArchievementInfo;
using game::Candy;
using game::DirectionX;
using game::Tizzard;
using game::TizzardMouse;
using BodyType = engine::Rigidbody2D::BodyType;

// Some tests let the thief release its own mice. The others load it with none and use Release or
// Landed, which leaves exactly one mouse whose start, speed and owner are known.
class TizzardMouseTest : public CandyMoverFixture {
protected:
    // The test mouse is not scaled: a candy it carries rides two units under it, so the thief's
    // sack reaches down that far.
    static std::string Thief(float x, int mice = 3, const std::string& extra = "") {
        // The sack's box is 8 high and centred 1 below the thief, so it spans from 5 below to 3
        // above its origin and takes in a candy carried 2 below the ground line.
        return Character(
            "Thief", x, "Tizzard",
            R"("UniqueID": 20, "_shouldMove": false, "_candyCount": 0, "_mouseSpawnCount": )" +
                std::to_string(mice) +
                R"(, "_mouseVelocityRange": [4, 3, 5, -4], "_mouseLifespan": 20,
                   "_mouseSpawnTransform": {"ref": "Thief/Mouse Spawn"})" +
                extra,
            R"({"name": "Mouse Spawn", "position": [0, 1.5, 0]},
               {"name": "Sack", "components": [
                 {"type": "BoxCollider2D", "IsTrigger": true, "Size": [2, 8], "Offset": [0, -1]},
                 {"type": "CandyDestroyer", "_npcToStoreCandy": {"ref": "Thief"}}]})");
    }
    TizzardMouse& Release(float x, float y, engine::Vector2 velocity,
                          DirectionX facing = DirectionX::Left, bool bWithOwner = true) {
        engine::GameObject& object = engine::Instantiate(Stage().MouseTemplate, {x, y, 0});
        auto& mouse = *object.GetComponent<TizzardMouse>();
        if (bWithOwner) {
            // The owner and its facing are set before the first frame, because the mouse runs home
            // to the first and, once that is gone, runs off in the direction of the second.
            mouse.Tizz.Reset(&Get<Tizzard>("Thief"));
        }
        mouse.TizzDirectionX = facing;
        mouse.SetVelocity(velocity);
        return mouse;
    }
    // A mouse already down on the street, a frame after landing.
    TizzardMouse& Landed(float x, DirectionX facing = DirectionX::Left) {
        // Released on the ground line without speed, so that a single frame is enough to land it.
        TizzardMouse& mouse = Release(x, GROUND, {0, 0}, facing);
        Frame();
        EXPECT_FALSE(mouse.IsThrown());
        return mouse;
    }
    static engine::Rigidbody2D& BodyOf(const engine::Component& c) {
        return *c.GetComponent<engine::Rigidbody2D>();
    }
    static float Vx(const TizzardMouse& mouse) { return BodyOf(mouse).Velocity().x; }
    // The condition is tested before each frame, so no frame runs if it already holds. Running out
    // of time is not reported here: callers have to check the condition again afterwards.
    void FramesUntil(const std::function<bool()>& done, double seconds) {
        const double end = Now() + seconds;
        while (!done() && Now() < end) {
            Frame();
        }
    }
};

TEST_F(TizzardMouseTest, TheFirstSurpriseReleasesThreeMiceAndLaterOnesNone) {
    LoadStreet(Thief(0));
    Tizzard& thief = Get<Tizzard>("Thief");
    thief.FaceDirection = DirectionX::Left;
    Frame();
    const int releasedBefore = game::CandyMoverTally::MiceReleased();
    ASSERT_TRUE(thief.Surprised(false));
    const std::vector<TizzardMouse*> mice = All<TizzardMouse>();
    ASSERT_EQ(mice.size(), 3u);
    for (const TizzardMouse* mouse : mice) {
        EXPECT_EQ(mouse->Tizz.Get(), &thief);
        EXPECT_EQ(mouse->TizzDirectionX, DirectionX::Left);
        EXPECT_TRUE(mouse->IsThrown());
        const engine::Vector2 v = BodyOf(*mouse).Velocity();
        // The loaded range [4, 3, 5, -4] means x from -4 to 4 and y from 3 to 5.
        EXPECT_GE(v.x, -4.0f);
        EXPECT_LE(v.x, 4.0f);
        EXPECT_GE(v.y, 3.0f);
        EXPECT_LE(v.y, 5.0f);
        EXPECT_NEAR(mouse->DestroyTime(), Now() + 20.0, 1e-4);
        EXPECT_NEAR(mouse->GetTransform().Position().y, GROUND + 1.5f, 1e-5f) << "from its hand";
    }
    EXPECT_EQ(game::CandyMoverTally::MiceReleased(), releasedBefore + 3);
    EXPECT_TRUE(IsCleared(ArchievementInfo::EID::YouDidAGoodJob));

    // Wipes the recorded achievement, so that the check at the end can only pass if the second
    // surprise clears it anew.
    game::DataManager::Reset();
    FramesFor(1.5); // recovered
    ASSERT_TRUE(thief.Surprised(false));
    EXPECT_EQ(All<TizzardMouse>().size(), 3u) << "no more mice";
    // The count itself has been used up, which is why the later surprise finds nothing to release.
    EXPECT_EQ(thief.MouseSpawnCount(), 0);
    EXPECT_TRUE(IsCleared(ArchievementInfo::EID::YouDidAGoodJob)) << "every surprise clears it";
}

TEST_F(TizzardMouseTest, AThrownMouseLandsExactlyOnTheGroundLineAndDecidesInTheNextFrame) {
    // The thief stands far to the right with no mice of its own, so running home shows as a
    // positive speed and is not cut short by arriving.
    LoadStreet(Thief(40, 0));
    TizzardMouse& mouse = Release(0, GROUND + 2.0f, {4.0f, 2.0f});
    FramesUntil([&] { return !mouse.IsThrown(); }, 3.0);
    ASSERT_FALSE(mouse.IsThrown());
    engine::Rigidbody2D& body = BodyOf(mouse);
    // Exact on purpose: the mouse is set onto the line and not left at whatever height the last
    // step of the fall reached.
    EXPECT_EQ(mouse.GetTransform().Position().y, game::C::GROUND_Y);
    EXPECT_FLOAT_EQ(body.Velocity().x, 4.0f) << "it keeps its horizontal launch speed";
    EXPECT_EQ(body.Velocity().y, 0.0f);
    EXPECT_TRUE(body.IsKinematic());
    EXPECT_TRUE(body.FreezeRotation());
    EXPECT_EQ(mouse.GetTransform().Rotation(), 0.0f);

    Frame();
    EXPECT_FLOAT_EQ(body.Velocity().x, 5.0f) << "nothing in sight: home, slowly";
    EXPECT_EQ(mouse.GetTransform().Position().y, game::C::GROUND_Y);
}

// Sightings while the mouse is in the air (it sees but cannot take), then its first
// decision on the ground.
struct Sighting {
    float X;        // relative to where the mouse leaves
    double Created; // seen 0.3 s later, when the candy becomes touchable
};
// The sign of ExpectedVx tells which way the mouse chose, and its size why: 30 is the run for a
// loose candy, 5 the walk home with nothing.
struct SightCase {
    const char* Name;
    float LaunchVx;
    std::vector<Sighting> Candies;
    std::function<void(std::vector<engine::Handle<Candy>>&)> BeforeLanding;
    float ExpectedVx;
};

void PrintTo(const SightCase& c, std::ostream* os) {
    *os << c.Name;
}

class TizzardMouseSightTest : public TizzardMouseTest,
                              public ::testing::WithParamInterface<SightCase> {};

TEST_P(TizzardMouseSightTest, RunsForTheCandyThatWasNearestWhenSeen) {
    const SightCase& c = GetParam();
    LoadStreet(Thief(40, 0));
    // The high launch keeps the mouse in the air long enough for the candies to become touchable
    // and be seen, and for BeforeLanding to act from 1.2 s on.
    TizzardMouse& mouse = Release(0, GROUND + 0.01f, {c.LaunchVx, 8.0f});
    std::vector<engine::Handle<Candy>> candies(c.Candies.size());
    const double start = Now();
    while (mouse.IsThrown() && Now() < start + 3.0) {
        for (size_t i = 0; i < c.Candies.size(); ++i) {
            if (!candies[i] && Now() - start >= c.Candies[i].Created) {
                candies[i].Reset(&DropCandy(c.Candies[i].X));
            }
        }
        if (Now() - start >= 1.2 && c.BeforeLanding) {
            // Called on every pass from 1.2 s until the landing, so a case's function has to bear
            // being repeated.
            c.BeforeLanding(candies);
        }
        Frame();
    }
    ASSERT_FALSE(mouse.IsThrown());
    // Landing and deciding are separate frames: right after landing the mouse still has its launch
    // speed.
    Frame();
    EXPECT_FLOAT_EQ(Vx(mouse), c.ExpectedVx);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, TizzardMouseSightTest,
    ::testing::Values(
        // Seen at 4 units (to the right, where the mouse flies), then one at 2 to the left:
        // on landing the first is much nearer, but the stored distances decide.
        SightCase{"NearestWhenSeenNotNow", 3.0f, {{5.0f, 0.0}, {0.46f, 0.5}}, {}, -30.0f},
        SightCase{"EqualDistancesFirstSeenFirst", 0.0f, {{-3.0f, 0.0}, {3.0f, 0.3}}, {}, -30.0f},
        SightCase{"TakenByAnotherMouseIsSkipped",
                  0.0f,
                  {{2.0f, 0.0}, {-4.0f, 0.3}},
                  [](auto& candies) { candies[0]->IsWithMouse = true; },
                  -30.0f},
        SightCase{"RemovedIsSkipped",
                  0.0f,
                  {{2.0f, 0.0}, {-4.0f, 0.3}},
                  [](auto& candies) {
                      // The handle is tested first because the candy may already have gone when
                      // this runs again.
                      if (candies[0]) {
                          engine::Destroy(candies[0]->GetGameObject());
                      }
                  },
                  -30.0f},
        SightCase{"NothingLeftWalksHomeSlowly",
                  0.0f,
                  {{2.0f, 0.0}},
                  [](auto& candies) {
                      if (candies[0]) {
                          engine::Destroy(candies[0]->GetGameObject());
                      }
                  },
                  5.0f}),
    [](const auto& info) { return info.param.Name; });

TEST_F(TizzardMouseTest, FetchesALooseCandyAndCarriesItHomeIntoItsThief) {
    LoadStreet(Thief(6, 0));
    Candy& candy = DropCandy(-3.0f);
    // This end is due while the candy is with the mouse; being picked up has to take it off the
    // schedule, or it would vanish on the way home.
    candy.Destroy(1.0f, false); // a dropper's candy, due to end a second from now
    const engine::Handle<Candy> handle(candy);
    TizzardMouse& mouse = Landed(0);
    const int stolenBefore = game::CandyMoverTally::CandiesStolen();

    FramesUntil([&] { return mouse.Candy() != nullptr; }, 2.0);
    ASSERT_EQ(mouse.Candy(), &candy) << "it ran over and took it";
    EXPECT_TRUE(candy.IsWithMouse);
    EXPECT_EQ(candy.GetTransform().Parent(), &mouse.GetTransform());
    // The offset is local to the mouse, so it stays the same wherever the mouse runs.
    EXPECT_EQ(candy.GetTransform().LocalPosition(), (engine::Vector3{0.0f, -2.0f, 0.0f}));
    EXPECT_TRUE(BodyOf(candy).IsKinematic());
    EXPECT_TRUE(candy.GetComponent<engine::Collider2D>()->IsTrigger());

    // The mouse doesn't choose anew in each frame, so the test waits for its next choice before it
    // reads the speed.
    Frame(12); // the next decision: home, at the carrying speed
    EXPECT_FLOAT_EQ(Vx(mouse), 15.0f);

    FramesUntil([&] { return IsGone(handle); }, 5.0);
    ASSERT_TRUE(IsGone(handle)) << "delivered into the sack";
    EXPECT_GT(Now(), 1.0) << "carried, it outlived its own timed end";
    EXPECT_EQ(Get<Tizzard>("Thief").CandyCount(), 1);
    EXPECT_EQ(game::CandyMoverTally::CandiesStolen(), stolenBefore + 1);
    // The mouse finds out about the delivery only on its next update, so it gets one more frame
    // before Candy is read.
    Frame();
    EXPECT_EQ(mouse.Candy(), nullptr);
}

TEST_F(TizzardMouseTest, AThrownMouseOrOneCarryingACandyTakesNoOther) {
    LoadStreet(Thief(40, 0));
    Candy& first = DropCandy(0.0f);
    Candy& second = DropCandy(0.0f, CANDY_Y + 0.1f);
    // A new candy can't be touched for 0.3 s; by waiting 0.4 s the test makes sure that it is the
    // flying mouse that refuses, not the candy.
    FramesFor(0.4);
    TizzardMouse& mouse = Release(0, GROUND + 0.3f, {0, 0});
    Frame(); // in the air over both candies
    EXPECT_EQ(mouse.Candy(), nullptr);
    mouse.PickUpCandy(&first);
    // The mouse already holds the first candy, so this call must change neither what it carries
    // nor the second candy's mark.
    mouse.PickUpCandy(&second);
    EXPECT_EQ(mouse.Candy(), &first);
    EXPECT_FALSE(second.IsWithMouse);
}

// OwnLifeLeft is the life the mouse has when its owner goes, ExpectedLifeLeft what remains after
// that. Losing the owner caps the life at 10 s but never lengthens it: 20 becomes 10, while 4
// stays 4.
struct OwnerGoneCase {
    const char* Name;
    DirectionX Facing; // the owner's, when it released the mouse
    bool IsCarrying;
    float OwnLifeLeft; // seconds the mouse had left when its owner went
    float ExpectedVx;
    float ExpectedLifeLeft;
};

void PrintTo(const OwnerGoneCase& c, std::ostream* os) {
    *os << c.Name;
}

class TizzardMouseOwnerGoneTest : public TizzardMouseTest,
                                  public ::testing::WithParamInterface<OwnerGoneCase> {};

TEST_P(TizzardMouseOwnerGoneTest, RunsOffTheWayItsOwnerFacedAndSoonVanishes) {
    const OwnerGoneCase& c = GetParam();
    LoadStreet(Thief(0, 0));
    // The mouse is to the right of its thief, so home lies to the left. A mouse that runs right
    // has therefore followed the owner's facing and not the way home.
    TizzardMouse& mouse = Landed(20, c.Facing);
    mouse.Destroy(c.OwnLifeLeft);
    if (c.IsCarrying) {
        Candy& candy = DropCandy(20.0f);
        // Waits until the candy can be touched. The direct call and the assertion then make sure
        // that the mouse carries it before the owner is removed.
        FramesFor(0.4);
        mouse.PickUpCandy(&candy);
        ASSERT_EQ(mouse.Candy(), &candy);
    }
    // Read before the owner goes, because the mouse may then shorten it.
    const double lifeEnd = mouse.DestroyTime();
    engine::Destroy(Object("Thief"));
    Frame(2);
    // Two frames have run since the thief was destroyed; the mouse's new end is counted from the
    // first of them, one step ago. The tolerance of 0.021 allows for about a step.
    const double gone = Now() - STEP;
    EXPECT_NEAR(mouse.DestroyTime(), std::min(lifeEnd, gone + c.ExpectedLifeLeft), 0.021);
    // Gives the mouse time for its next choice, since its speed changes only then. The size of the
    // speed still depends on its load: 30 empty-handed, 15 with a candy.
    FramesFor(0.25);
    EXPECT_FLOAT_EQ(Vx(mouse), c.ExpectedVx);
}

INSTANTIATE_TEST_SUITE_P(
    Owners, TizzardMouseOwnerGoneTest,
    ::testing::Values(OwnerGoneCase{"EmptyHandedLeft", DirectionX::Left, false, 20, -30, 10},
                      OwnerGoneCase{"EmptyHandedRight", DirectionX::Right, false, 20, 30, 10},
                      OwnerGoneCase{"CarryingRight", DirectionX::Right, true, 20, 15, 10},
                      OwnerGoneCase{"ItsOwnEndComesFirst", DirectionX::Left, false, 4, -30, 4}),
    [](const auto& info) { return info.param.Name; });

TEST_F(TizzardMouseTest, ShrinksAwayAndIsRemovedOnTimeAndALaterEndNeverReplacesAnEarlier) {
    LoadStreet(Thief(40, 0));
    TizzardMouse& mouse = Landed(0);
    const engine::Handle<TizzardMouse> handle(mouse);
    const double end = Now() + 2.0;
    mouse.Destroy(2.0f);
    // The earlier end has to stand, so DestroyTime still gives the first one.
    mouse.Destroy(5.0f);
    EXPECT_NEAR(mouse.DestroyTime(), end, 1e-4);
    auto& animator = *mouse.GetGameObject().FindChild("Sprite")->GetComponent<engine::Animator>();
    // The shrink is timed backwards from the end by the length of the clip itself, so the test
    // reads that length instead of fixing a number. A clip of 0.5 s would have to start 1.5 s into
    // the 2 s.
    const float shrink = animator.ClipLength(0);
    ASSERT_GT(shrink, 0.0f);
    StepUntilFrames(end - shrink - 0.05);
    EXPECT_FALSE(animator.IsInState("Shrink"));
    StepUntilFrames(end - shrink + 0.05);
    EXPECT_TRUE(animator.IsInState("Shrink"));
    StepUntilFrames(end - 0.03);
    EXPECT_TRUE(handle);
    StepUntilFrames(end + 0.03);
    EXPECT_FALSE(handle);
}

// When a mouse's time is up while it carries a candy, the candy drops to the street as it
// was and gets a dropped candy's 10 seconds: nothing the player could take vanishes with
// the mouse.
TEST_F(TizzardMouseTest, ACandyCarriedWhenItsMouseVanishesDropsAndLivesTenSecondsMore) {
    LoadStreet(Thief(40, 0));
    TizzardMouse& mouse = Landed(0);
    Candy& candy = DropCandy(0.0f);
    FramesFor(0.4);
    // Called directly so that the candy is surely carried before the mouse's last second starts.
    mouse.PickUpCandy(&candy);
    ASSERT_TRUE(candy.IsWithMouse);
    const engine::Handle<Candy> handle(candy);
    const engine::Handle<TizzardMouse> mouseHandle(mouse);
    mouse.Destroy(1.0f);
    FramesFor(1.05);
    ASSERT_FALSE(mouseHandle);
    ASSERT_TRUE(handle) << "the candy outlives its mouse";
    const double dropped = Now();
    EXPECT_EQ(candy.GetTransform().Parent(), nullptr);
    EXPECT_FALSE(candy.IsWithMouse);
    EXPECT_TRUE(BodyOf(candy).IsDynamic());
    EXPECT_FALSE(candy.GetComponent<engine::Collider2D>()->IsTrigger());
    EXPECT_TRUE(candy.GetComponent<engine::Animator>()->IsEnabled());
    // Its overall scale is back at 1: leaving the parent must not keep any scaling from the mouse.
    EXPECT_NEAR(candy.GetTransform().LossyScale().x, 1.0f, 1e-5f);
    // The 10 s are counted from the drop, so the checks at 9.9 and 10.1 s start from the time read
    // after the mouse has gone.
    StepUntilFrames(dropped + 9.9);
    EXPECT_TRUE(handle);
    StepUntilFrames(dropped + 10.1);
    EXPECT_FALSE(handle);
}

TEST_F(TizzardMouseTest, ThePlayerTakesACarriedCandyBackByTouchingIt) {
    LoadStreet(Thief(40, 0), true, -20.0f);
    TizzardMouse& mouse = Landed(0);
    Candy& candy = DropCandy(0.0f);
    FramesFor(0.4);
    mouse.PickUpCandy(&candy);
    ASSERT_TRUE(candy.IsWithMouse);
    // The test mouse carries two units down: the player steps in there.
    Object("Player").GetTransform().SetPosition({mouse.GetTransform().Position().x, -8.0f, 0});
    // The candy dies by the player's touch while it still hangs under the mouse; being carried
    // does not shield it.
    Frame(2);
    EXPECT_FALSE(candy.IsAlive());
    EXPECT_EQ(Stage().CollectedCandyCount, 21);
    EXPECT_EQ(Progress(ArchievementInfo::EID::TinyLittleWorkers), 1);
    // The mouse lets go on a later update, not at the moment of the pickup, hence the short wait.
    FramesFor(0.2);
    EXPECT_EQ(mouse.Candy(), nullptr) << "the mouse notices its candy is gone";
}

} // namespace
} // namespace candy_test
