// The shipped Stage scene, with every system the program runs, played through real input
// frames: what a player does with the mouse, the keyboard and a gamepad reaches the game.

#include "engine/animation/Animator.h"
#include "engine/app/GameApp.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Time.h"
#include "engine/input/InputBindings.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/RecordingRenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TextField.h"
#include "engine/ui/UIText.h"
#include "engine/ui/UiResources.h"
#include "engine/ui/UiSystem.h"
#include "game/GameModule.h"
#include "game/player/PlayerController.h"
#include "game/round/StageManager.h"
#include "support/EngineFixture.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using engine::InputEvent;
using engine::Vector2;

constexpr std::int64_t PAD = 3;

class StageSceneTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        UseGameAssets();
        auto bindings = engine::InputBindings::LoadFile(std::string(CANDY_SOURCE_ASSETS) +
                                                        "/input/bindings.json");
        ASSERT_TRUE(bindings.Bindings) << bindings.Error;
        _input =
            &Eng()
                 .AddSystem(std::make_unique<engine::InputSystem>(std::move(*bindings.Bindings)))
                 .State();
        _input->SetWindowSize({1920.0f, 1080.0f});
        Eng().AddSystem(std::make_unique<engine::UiSystem>());
        Eng().AddSystem(std::make_unique<engine::PhysicsWorld>());
        Eng().AddSystem(std::make_unique<engine::AnimationSystem>());
        Eng().AddSystem(std::make_unique<engine::AudioSystem>(engine::AudioEngine::Backend::Null));
        auto& render = Eng().AddSystem(std::make_unique<engine::RenderSystem>(_device, [] {
            return engine::ScreenRect{0, 0, 1920, 1080};
        }));
        render.SetDrawing(false);
        engine::UiResources::SetDevice(&render.Device());
        engine::RegisterEngineComponents();
        game::RegisterGameComponents();
        game::SetUpEngine(Eng());
        std::string error;
        ASSERT_TRUE(Eng().LoadSceneNow("Stage", error)) << error;
    }
    void TearDown() override {
        Eng().SetScene(std::make_unique<engine::Scene>("Closing")); // textures before device
        engine::UiResources::SetDevice(nullptr);
        EngineFixture::TearDown();
    }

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
    void Tap(SDL_Scancode key) { Frame({InputEvent::KeyDown(key), InputEvent::KeyUp(key)}); }

    Vector2 Centre(const char* path) {
        engine::GameObject* object = GetScene().Find(path);
        EXPECT_NE(object, nullptr) << path;
        auto* rect = object ? object->GetComponent<engine::RectTransform>() : nullptr;
        return rect ? rect->WorldRect().Center() : Vector2{};
    }
    bool IsClickable(const char* path, const char* name) {
        const engine::Selectable* handler =
            Eng().GetSystem<engine::UiSystem>()->HandlerAt(Centre(path));
        return handler && handler->GetGameObject().Name == name && handler->IsInteractable();
    }
    // Frames until the title's start control can be pressed (the street is prepared).
    void WaitForTitle() {
        for (int i = 0; i < 600 && !IsClickable(START, "Start Button"); ++i) {
            Frame();
        }
        ASSERT_TRUE(IsClickable(START, "Start Button")) << "the title never became ready";
    }
    void Click(Vector2 at) {
        Frame({InputEvent::PointerMoved(at), InputEvent::MouseDown(SDL_BUTTON_LEFT, at)});
        Frame({InputEvent::MouseUp(SDL_BUTTON_LEFT, at)});
    }
    void StartRound() {
        WaitForTitle();
        Click(Centre(START));
        ASSERT_TRUE(Stage().IsPlaying);
    }

    game::StageManager& Stage() { return *game::StageManager::Instance; }
    engine::GameObject& Player() { return *GetScene().Find("Player"); }
    float PlayerX() { return Player().GetTransform().Position().x; }
    float PlayerVelocityX() { return Player().GetComponent<engine::Rigidbody2D>()->Velocity().x; }

    static constexpr const char* START = "Canvas/Title Panel/Start Button";
    engine::RecordingRenderDevice _device;
    engine::Input* _input = nullptr;
};

TEST_F(StageSceneTest, DraggingTheOnScreenStickSneaksThenSprintsAndLettingGoStops) {
    StartRound();
    const Vector2 stick = Centre("Canvas/Touch Controls/Joystick");
    Frame({InputEvent::PointerMoved(stick), InputEvent::MouseDown(SDL_BUTTON_LEFT, stick)});
    Frame({InputEvent::PointerMoved(stick + Vector2{70.0f, 0.0f})});
    Frames(20);
    auto* player = Player().GetComponent<game::PlayerController>();
    EXPECT_GT(PlayerVelocityX(), 2.0f) << "a part-way drag sneaks";
    EXPECT_FALSE(player->IsRunning());

    Frame({InputEvent::PointerMoved(stick + Vector2{140.0f, 0.0f})});
    Frames(20);
    EXPECT_TRUE(player->IsRunning()) << "a drag to the rim sprints";

    Frame({InputEvent::MouseUp(SDL_BUTTON_LEFT, stick + Vector2{140.0f, 0.0f})});
    Frames(5);
    EXPECT_NEAR(PlayerVelocityX(), 0.0f, 0.2f);
}

TEST_F(StageSceneTest, TheLoadingCoverKeepsTheKeyboardFromTheStartUntilTheStreetIsReady) {
    for (int i = 0; i < 40; ++i) { // the preparation runs behind the cover
        Tap(i % 2 ? SDL_SCANCODE_RETURN : SDL_SCANCODE_TAB);
    }
    EXPECT_FALSE(Stage().IsPlaying);

    WaitForTitle();
    Tap(SDL_SCANCODE_TAB);
    Tap(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(Stage().IsPlaying) << "Tab and Return start a round from the title";
    EXPECT_NEAR(Stage().RemainingSecond(), 180, 1) << "and no time went by at preparation speed";
}

TEST_F(StageSceneTest, AGamepadsStartButtonPausesAndResumes) {
    StartRound();
    Frame({InputEvent::PadAdded(PAD)});
    Frame({InputEvent::PadDown(PAD, SDL_CONTROLLER_BUTTON_START)});
    EXPECT_TRUE(Stage().IsPaused);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    Frame({InputEvent::PadUp(PAD, SDL_CONTROLLER_BUTTON_START)});
    Frame({InputEvent::PadDown(PAD, SDL_CONTROLLER_BUTTON_START)});
    EXPECT_FALSE(Stage().IsPaused);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}

TEST_F(StageSceneTest, ThePlayerComesToAStopOnceTheRoundIsOver) {
    StartRound();
    _input->SetVirtualJoystick(1.0f, true);
    Frames(60);
    ASSERT_GT(PlayerVelocityX(), 8.0f);
    Stage().EndGame();
    Frames(120);
    const float x = PlayerX();
    Frames(60);
    EXPECT_NEAR(PlayerVelocityX(), 0.0f, 0.05f);
    EXPECT_NEAR(PlayerX(), x, 0.05f) << "it does not glide on behind the result panel";
}

TEST_F(StageSceneTest, ARoundPlayedAgainCountsDownInThePlainFontUntilItsLastThirtySeconds) {
    StartRound();
    const engine::UIText* countdown = Stage().RemainingTimeLabel();
    ASSERT_NE(countdown, nullptr);
    EXPECT_EQ(countdown->FontName, "Normal");
    while (Stage().IsPlaying && Stage().RemainingSecond() > 25) {
        Frame();
    }
    EXPECT_EQ(countdown->FontName, "Halloween");
    Stage().EndGame();
    Frames(30);
    Click(Centre("Canvas/Result Panel/Retry Button"));
    ASSERT_TRUE(Stage().IsPlaying);
    EXPECT_EQ(countdown->FontName, "Normal");
}

TEST_F(StageSceneTest, TheTitlesLeaderboardControlOpensTheBrowserOverTheTitle) {
    WaitForTitle();
    const char* const browser = "Canvas/Leaderboard Panel";
    Click(Centre("Canvas/Title Panel/Leaderboard Button"));
    ASSERT_TRUE(GetScene().Find(browser)->ActiveSelf());
    EXPECT_FALSE(IsClickable(START, "Start Button")) << "the browser covers the title";
    // The embedded leaderboards answer from their own thread, in real time.
    for (int i = 0; i < 600 && !IsClickable("Canvas/Leaderboard Panel/Window/Size Tab", "Size Tab");
         ++i) {
        Frame();
    }
    EXPECT_TRUE(IsClickable("Canvas/Leaderboard Panel/Window/Size Tab", "Size Tab"))
        << "the page has come: the overlay is down";
    Tap(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(GetScene().Find(browser)->ActiveSelf());
    EXPECT_TRUE(IsClickable(START, "Start Button"));
    EXPECT_FALSE(Stage().IsPlaying) << "Escape on the browser is not the pause key";
}

TEST_F(StageSceneTest, TheResultPanelOffersAGeneratedNameAndSendsATypedOne) {
    StartRound();
    Stage().EndGame();
    Frames(10);
    auto* field =
        GetScene().Find("Canvas/Result Panel/Name Input")->GetComponent<engine::TextField>();
    ASSERT_NE(field, nullptr);
    EXPECT_NE(field->Text().find(' '), std::string::npos) << "an adjective and a name";
    Click(Centre("Canvas/Result Panel/Name Input"));
    ASSERT_TRUE(field->IsEditing());
    while (!field->Text().empty()) {
        Tap(SDL_SCANCODE_BACKSPACE);
    }
    Frame({InputEvent::Typed("호박 Jack")});
    Tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(field->Text(), "호박 Jack");
    Click(Centre("Canvas/Result Panel/Submit Button"));
    EXPECT_FALSE(IsClickable("Canvas/Result Panel/To Title Button", "To Title Button"))
        << "not while the score is on its way";
    for (int i = 0;
         i < 600 && !IsClickable("Canvas/Result Panel/To Title Button", "To Title Button"); ++i) {
        Frame();
    }
    Frames(2); // the status text follows in the next drain
    EXPECT_TRUE(IsClickable("Canvas/Result Panel/To Title Button", "To Title Button"));
    EXPECT_FALSE(IsClickable("Canvas/Result Panel/Submit Button", "Submit Button"));
    EXPECT_EQ(
        GetScene().Find("Canvas/Result Panel/Upload Status")->GetComponent<engine::UIText>()->Text,
        "Your score is on the leaderboard!");
}

} // namespace
