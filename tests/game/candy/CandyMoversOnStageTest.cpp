// The candy movers on the shipped street, with the shipped player: the sizes and heights
// of their parts work together. A mouse reaches a candy lying on the street and its thief's
// sack takes what it brings; the player's hit box reaches a candy riding on a mouse, a web
// at its height, and the gift.

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/InputBindings.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RecordingRenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UiResources.h"
#include "engine/ui/UiSystem.h"
#include "game/GameModule.h"
#include "game/candy/Candy.h"
#include "game/candy/Glimsa.h"
#include "game/candy/GlimsaCandy.h"
#include "game/candy/Skellin.h"
#include "game/candy/Tizzard.h"
#include "game/candy/TizzardMouse.h"
#include "game/data/DataManager.h"
#include "game/npc/NPC.h"
#include "game/player/PlayerController.h"
#include "game/round/C.h"
#include "game/round/StageManager.h"
#include "support/EngineFixture.h"

#include <string>

namespace {

using game::ArchievementInfo;
using game::C;

// Loads the real Stage scene, lets its preparation run out, starts the round and empties the
// street, so that each test places its own actors around the shipped player.
class CandyMoversOnStageTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        UseGameAssets();
        auto bindings = engine::InputBindings::LoadFile(std::string(CANDY_SOURCE_ASSETS) +
                                                        "/input/bindings.json");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // bindings or, further down, without a scene.
        ASSERT_TRUE(bindings.Bindings) << bindings.Error;
        Eng().AddSystem(std::make_unique<engine::InputSystem>(std::move(*bindings.Bindings)));
        Eng().AddSystem(std::make_unique<engine::UiSystem>());
        Eng().AddSystem(std::make_unique<engine::PhysicsWorld>());
        Eng().AddSystem(std::make_unique<engine::AnimationSystem>());
        Eng().AddSystem(std::make_unique<engine::AudioSystem>(engine::AudioEngine::Backend::Null));
        auto& render = Eng().AddSystem(std::make_unique<engine::RenderSystem>(_device, [] {
            return engine::ScreenRect{0, 0, 1920, 1080};
        }));
        render.SetDrawing(false);
        // This is a static pointer to a device that lives only as long as the test's engine, so
        // TearDown has to set it back to null.
        engine::UiResources::SetDevice(&render.Device());
        engine::RegisterEngineComponents();
        game::RegisterGameComponents();
        game::SetUpEngine(Eng());
        // Set before the scene is loaded, so the seed is in place by the time the stage makes its
        // first draws.
        game::StageManager::SeedOverride = 5;
        game::DataManager::Reset();
        std::string error;
        ASSERT_TRUE(Eng().LoadSceneNow("Stage", error)) << error;
        // Past the preparation, into a round on an empty street, the player in the middle.
        Step(); // the preparation starts: fifty times as fast
        // Waits for the time scale to return to 1. Without the step above, the scale might still
        // be 1 and the loop would end at once; the limit of 600 frames keeps a preparation that
        // does not finish from hanging the test.
        for (int i = 0; i < 600 && engine::Time::TimeScale() != 1.0f; ++i) {
            Step();
        }
        Stage().StartGame();
        // Done after the round has started, so anyone sent in up to then goes too; the step that
        // follows lets the removals take effect.
        ClearTheStreet();
        Step();
    }
    void TearDown() override {
        // An empty scene replaces the stage first, so the stage's objects go while the device and
        // the saved data they may use are still there.
        Eng().SetScene(std::make_unique<engine::Scene>("Closing"));
        engine::UiResources::SetDevice(nullptr);
        game::StageManager::SeedOverride.reset();
        game::DataManager::Reset();
        EngineFixture::TearDown();
    }

    // Everyone the spawner sent leaves (and the spawner is stopped), so nothing else eats,
    // steals or gets in the way.
    void ClearTheStreet() {
        // The routines stop before the sweep, because a spawner still running could send someone
        // in right after it.
        Stage().StopAllRoutines();
        for (const auto& object : GetScene().Objects()) {
            if (object->GetComponent<game::NPC>() || object->GetComponent<game::Candy>() ||
                object->GetComponent<game::TizzardMouse>()) {
                engine::Destroy(*object);
            }
        }
    }
    template <class T = engine::GameObject>
    T& Spawn(const std::string& name, float x) {
        auto source = GetScene().FindTemplate(name);
        EXPECT_TRUE(source) << name;
        engine::GameObject& object = GetScene().Instantiate(*source, {x, C::GROUND_Y, 0.0f});
        // Without a type argument the caller gets the object itself, otherwise its component. With
        // "if constexpr" only the chosen branch is compiled, so GetComponent is not asked for a
        // GameObject.
        if constexpr (std::is_same_v<T, engine::GameObject>) {
            return object;
        } else {
            return *object.GetComponent<T>();
        }
    }
    game::Candy& DropCandy(float x) {
        engine::GameObject& object =
            engine::Instantiate(Stage().GetRandomCandyTemplate(), {x, C::GROUND_Y + 0.5f, 0.0f});
        return *object.GetComponent<game::Candy>();
    }
    game::TizzardMouse& MouseFor(game::Tizzard& thief, float x) {
        engine::GameObject& object =
            engine::Instantiate(Stage().MouseTemplate, {x, C::GROUND_Y + 0.5f, 0.0f});
        auto& mouse = *object.GetComponent<game::TizzardMouse>();
        // No thief sends this mouse out, so its link to the owner and the direction the owner
        // faces are filled in by hand before the first frame runs.
        mouse.Tizz.Reset(&thief);
        mouse.TizzDirectionX = thief.FaceDirection;
        return mouse;
    }
    void StepFor(double seconds) {
        const double end = Now() + seconds;
        while (Now() < end) {
            Step();
        }
    }
    // Hides the base fixture's StepUntil, which takes a game time; StepFor does that work here.
    // The condition is tested before each step, so one that already holds costs no frame. Running
    // out of time is not reported, so the caller has to check the result afterwards.
    void StepUntil(const std::function<bool()>& done, double seconds) {
        const double end = Now() + seconds;
        while (!done() && Now() < end) {
            Step();
        }
    }
    game::StageManager& Stage() { return *game::StageManager::Instance; }
    game::PlayerController& Player() { return *Stage().PlayerController; }

    engine::RecordingRenderDevice _device;
};

TEST_F(CandyMoversOnStageTest, AMouseFetchesACandyFromTheStreetIntoItsThiefsSack) {
    auto& thief = Spawn<game::Tizzard>("Tizzard", 30.0f);
    thief.SetState(game::NPC::EState::Idle); // it stays where it is
    // The candy lies 3 to the left of the mouse and 6 from the thief, so the mouse has to run away
    // from home first and then carry its load back.
    game::Candy& candy = DropCandy(24.0f);
    // The candy is expected to be destroyed, and a plain reference could not be asked about that;
    // the handle turns empty instead.
    const engine::Handle<game::Candy> handle(candy);
    game::TizzardMouse& mouse = MouseFor(thief, 27.0f);
    StepUntil([&] { return mouse.Candy() != nullptr; }, 3.0);
    ASSERT_EQ(mouse.Candy(), &candy) << "the mouse reaches a candy lying on the street";
    StepUntil([&] { return !handle; }, 5.0);
    EXPECT_FALSE(handle) << "the sack reaches the candy on the mouse's back";
    // A thief carries three candies from the start, as the next test shows where none is
    // delivered; the fourth is the one fetched.
    EXPECT_EQ(thief.CandyCount(), 3 + 1);
}

TEST_F(CandyMoversOnStageTest, ThePlayerTakesACandyBackFromAMouseRunningPast) {
    auto& thief = Spawn<game::Tizzard>("Tizzard", -10.0f);
    thief.SetState(game::NPC::EState::Idle);
    game::TizzardMouse& mouse = MouseFor(thief, 6.0f);
    // Dropped at the mouse's own x, so it is picked up near 6 and the way home to -10 leads past
    // the player.
    game::Candy& candy = DropCandy(6.0f);
    StepUntil([&] { return mouse.Candy() != nullptr; }, 3.0);
    ASSERT_EQ(mouse.Candy(), &candy);
    // Read after the mouse has the candy and before it meets the player, so the difference is this
    // one candy.
    const int before = Stage().CollectedCandyCount;
    // Home lies past the player, who stands in the middle of the street.
    StepUntil([&] { return !candy.IsAlive(); }, 3.0);
    EXPECT_EQ(Stage().CollectedCandyCount, before + 1);
    EXPECT_EQ(game::DataManager::GetArchievementProgress(ArchievementInfo::EID::TinyLittleWorkers)
                  .CurrentProgress,
              1);
    // Still the three it began with: the candy went to the player and did not reach the sack as
    // well.
    EXPECT_EQ(thief.CandyCount(), 3);
}

TEST_F(CandyMoversOnStageTest, AWebCatchesThePlayerStandingInTheOpen) {
    auto& thrower = Spawn<game::Skellin>("Skellin", 9.0f);
    Step();
    // The fright sets off the throw, so a refused one would leave nothing to wait for.
    ASSERT_TRUE(thrower.Surprised(false));
    StepFor(1.6);
    // The hit is read from the sprite on the player itself, not from the web that was thrown, so a
    // web that merely flies past does not pass.
    auto* web = GetScene().Find("Player/Web Sprite")->GetComponent<engine::SpriteRenderer>();
    EXPECT_TRUE(web->Visible);
}

TEST_F(CandyMoversOnStageTest, TheGiftIsThereForThePlayerToTakeAndMakesItInvincible) {
    auto& giver = Spawn<game::Glimsa>("Glimsa", 8.0f);
    Step();
    ASSERT_TRUE(giver.Surprised(false));
    StepFor(1.05);
    // An empty result becomes null, so the assertion below can report a missing gift instead of
    // the test reading past the end of an empty list.
    game::GlimsaCandy* gift = GetScene().FindObjectsOfType<game::GlimsaCandy>().empty()
                                  ? nullptr
                                  : GetScene().FindObjectsOfType<game::GlimsaCandy>()[0];
    ASSERT_NE(gift, nullptr);
    const engine::Handle<game::GlimsaCandy> handle(gift);
    // It lands somewhere near her; the player walks over to it.
    StepFor(1.5);
    // The gift must still be there after the wait, since the next lines read its position through
    // the handle.
    ASSERT_TRUE(handle);
    // The player is set down at the gift's x directly, without any input, and 0.02 above the
    // street.
    Player().GetTransform().SetPosition(
        {handle->GetTransform().Position().x, C::GROUND_Y + 0.02f, 0.0f});
    StepFor(0.2);
    // Either outcome counts as taken: the object is gone, or it is still there but no longer
    // alive. The handle is tested first so that an empty one is not followed.
    EXPECT_FALSE(handle && handle->IsAlive());
    EXPECT_TRUE(Player().IsInvincible());
}

} // namespace
