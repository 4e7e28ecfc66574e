// The world effects on the shipped Stage scene with every system the program runs: the
// stage music really slows and turns backwards, the camera mirrors the street while the
// HUD stays as it is, and the interact key beside the merchant buys a real shot.

#include "engine/animation/Animator.h"
#include "engine/app/GameApp.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/InputBindings.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/RecordingRenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIText.h"
#include "engine/ui/UiResources.h"
#include "engine/ui/UiSystem.h"
#include "game/GameModule.h"
#include "game/characters/Brekko.h"
#include "game/player/PlayerController.h"
#include "game/presentation/CameraController.h"
#include "game/presentation/SoundManager.h"
#include "game/round/StageManager.h"
#include "support/EngineFixture.h"
#include "support/ShippedStage.h"

#include <string>

namespace {

using engine::InputEvent;

// Runs the shipped stage on a recording device and hands each test a round that has just begun.
// Tests move time only through Frame and Frames, which feed the input before every engine step.
// The counts take a frame as a sixtieth of a second.
class WorldEffectsStageTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        UseGameAssets();
        testing_support::ShippedStage stage;
        ASSERT_NO_FATAL_FAILURE(testing_support::StartShippedStage(Eng(), _device, stage));
        _input = stage.Input;
        // Prepared street, then a round.
        for (int i = 0; i < 600 && (i == 0 || Eng().GetClock().TimeScale() != 1.0f); ++i) {
            // The first frame runs whatever the time scale is, because a scale of 1 before the
            // preparation has begun would end the loop at once.
            Frame();
        }
        Frames(40);
        Stage().StartGame();
        Frames(2);
    }
    void TearDown() override {
        // The stage stops while the engine and the device it was started on still exist, so this
        // comes before the base class tears down.
        testing_support::StopShippedStage(Eng());
        EngineFixture::TearDown();
    }

    // Events are applied between BeginFrame and Step, so they count as input of the very frame
    // that Step then runs.
    void Frame(const std::vector<InputEvent>& events = {}) {
        _input->BeginFrame();
        for (const InputEvent& e : events) {
            _input->Apply(e);
        }
        Step();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            Frame();
        }
    }
    game::StageManager& Stage() { return *game::StageManager::Instance; }
    // The sign is the direction and the size the speed: -1 is backwards at normal speed, 0.4 is
    // forwards but slowed.
    float StagePitch() { return game::BGMManager::Instance->StageSource()->GetPitch(); }
    // Element (0, 0) of the projection scales x, so a negative value mirrors the picture left to
    // right.
    float CameraXScale() {
        return GetScene()
            .Find("Main Camera")
            ->GetComponent<engine::Camera>()
            ->GetProjectionMatrix()(0, 0);
    }
    engine::Vector2 PauseButtonCentre() {
        return GetScene()
            .Find("Canvas/Touch Controls/Pause Button")
            ->GetComponent<engine::RectTransform>()
            ->WorldRect()
            .Center();
    }

    // A member rather than a local of SetUp, since the stage goes on using it until TearDown.
    engine::RecordingRenderDevice _device;
    // Null until SetUp has started the stage; Frame needs it.
    engine::Input* _input = nullptr;
};

TEST_F(WorldEffectsStageTest, AReversalMirrorsTheStreetButNotTheHudAndPlaysTheMusicBackwards) {
    const float plainScale = CameraXScale();
    const engine::Vector2 pause = PauseButtonCentre();
    ASSERT_GT(plainScale, 0.0f);
    ASSERT_FLOAT_EQ(StagePitch(), 1.0f);
    Stage().ReversePower(3.0f);
    // One second into the three, when the pitch has settled at its reversed value.
    Frames(60);
    // The exact negative shows that only the direction changed and not the zoom.
    EXPECT_FLOAT_EQ(CameraXScale(), -plainScale);
    EXPECT_FLOAT_EQ(StagePitch(), -1.0f);
    auto* player = Stage().PlayerController.Get();
    EXPECT_TRUE(
        player->GetGameObject().FindChild("Sprite")->GetComponent<engine::Animator>()->GetBool(
            "IsDizzy"));
    EXPECT_EQ(PauseButtonCentre(), pause) << "the controls stay where they are";
    // With the 60 frames above this makes 270, or 4.5 seconds: 1.5 past the end of the reversal.
    Frames(3 * 60 + 30);
    EXPECT_FLOAT_EQ(CameraXScale(), plainScale);
    EXPECT_FLOAT_EQ(StagePitch(), 1.0f);
}

TEST_F(WorldEffectsStageTest, ATimeStopSlowsTheMusicAndFreezesTheCountdownInTheHighlightFont) {
    auto* countdown = GetScene().Find("Canvas/HUD/Remaining Time")->GetComponent<engine::UIText>();
    Frames(60);
    Stage().StopTime(2.0f);
    // Taken with no frame in between, so it is the text at the moment of the stop.
    const std::string frozen = countdown->Text;
    Frames(60);
    EXPECT_FLOAT_EQ(StagePitch(), 0.4f);
    EXPECT_EQ(countdown->Text, frozen);
    EXPECT_EQ(countdown->FontName, "Halloween");
    Frames(100); // the stop's end, then the music's half-second ramp back
    EXPECT_FLOAT_EQ(StagePitch(), 1.0f);
    EXPECT_EQ(countdown->FontName, "Normal");
    EXPECT_NE(countdown->Text, frozen);
}

TEST_F(WorldEffectsStageTest, TheInteractKeyBesideTheMerchantBuysAShot) {
    game::Brekko* merchant = Stage().Brekko.Get();
    ASSERT_NE(merchant, nullptr) << "the stage names its merchant";
    engine::TemplateRef riser{"Cadmire", GetScene().FindTemplate("Cadmire")};
    ASSERT_TRUE(riser);
    ASSERT_NE(Stage().SpawnNPC(riser), nullptr);
    auto& player = *Stage().PlayerController;
    // Placed relative to the merchant, so the test holds wherever the scene puts him.
    player.GetTransform().SetPosition(merchant->GetTransform().Position() +
                                      engine::Vector3{-3.0f, 0.02f, -1.0f});
    Frames(3);
    ASSERT_TRUE(player.IsNearBrekko);
    EXPECT_TRUE(merchant->GetGameObject().FindChild("Price Bubble")->ActiveSelf());
    // Press and release go into separate frames, so one whole step sees the key held down.
    Frame({InputEvent::KeyDown(SDL_SCANCODE_E)});
    Frame({InputEvent::KeyUp(SDL_SCANCODE_E)});
    // The round starts with 20 candies, and the price is asked of the merchant rather than written
    // here.
    EXPECT_EQ(Stage().CollectedCandyCount, 20 - merchant->Price());
    Frames(70);
    bool bBallFlies = false;
    for (const auto& object : GetScene().Objects()) {
        // An object being destroyed can still be in the list, so a ball already spent must not
        // count as flying.
        bBallFlies = bBallFlies || (object->Name == "Cannonball" && !object->IsDestroying());
    }
    EXPECT_TRUE(bBallFlies);
}

} // namespace
