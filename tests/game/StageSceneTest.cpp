// The shipped Stage scene, with every system the program runs, played through real input
// frames: what a player does with the mouse, the keyboard and a gamepad reaches the game.

#include "engine/animation/Animator.h"
#include "engine/app/GameApp.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/InputBindings.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/RecordingRenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TextField.h"
#include "engine/ui/UIText.h"
#include "engine/ui/UiResources.h"
#include "engine/ui/UiSystem.h"
#include "game/GameModule.h"
#include "game/npc/NPC.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerDevice.h"
#include "game/presentation/HowToPlay.h"
#include "game/round/C.h"
#include "game/round/StageManager.h"
#include "support/EngineFixture.h"
#include "support/ShippedStage.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using engine::InputEvent;
using engine::Vector2;

// The id the tests plug their gamepad in under. Button events must carry the same id as PadAdded.
constexpr std::int64_t PAD = 3;

// Runs the Stage scene one frame at a time: tests hand events to Frame, which feeds the input
// system and then steps the engine. A test may call StartEngine again to get a new engine, which
// also renews the input and render pointers, so don't keep copies of those across a restart.
class StageSceneTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // This and the help's memory are static, so they would carry over from an earlier test.
        // Both are cleared before the engine starts and the scene can read them.
        game::PlayerDevice::Reset(); // as at program start: nothing used yet
        game::HowToPlay::ForgetShown();
        StartEngine();
    }
    // A fresh engine with every system the program runs, showing the Stage scene.
    void StartEngine() {
        // Null until the first start, so it also tells whether a stage is already running. A
        // second call has to stop that one before it starts another.
        if (_render) {
            testing_support::StopShippedStage(Eng());
        }
        UseGameAssets();
        // The embedded services answer from their own thread; a loaded machine must not
        // decide whether an answer has come within a count of frames. (A new engine forgets
        // the setting, so it follows the engine.)
        engine::MainThreadQueue::Instance().SetWaitForPendingWork(true);
        testing_support::ShippedStage stage;
        ASSERT_NO_FATAL_FAILURE(testing_support::StartShippedStage(Eng(), _device, stage));
        _input = stage.Input;
        _render = stage.Render;
    }
    // The stage stops before the base fixture takes the engine down. The queue is shared by the
    // whole process, so waiting is switched off again for the tests that follow.
    void TearDown() override {
        testing_support::StopShippedStage(Eng());
        engine::MainThreadQueue::Instance().SetWaitForPendingWork(false);
        EngineFixture::TearDown();
    }

    // BeginFrame opens the input frame before any event is applied, and the step comes last. All
    // the events passed in one call therefore land in the same frame, in the order given.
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
    // Both events fall in one frame, so the key is already up when the engine steps. That is
    // enough for code that asks whether a key went down.
    void Tap(SDL_Scancode key) { Frame({InputEvent::KeyDown(key), InputEvent::KeyUp(key)}); }
    // Held for one frame: what the game reads as an axis, not only as a key that went down.
    void Press(SDL_Scancode key) {
        Frame({InputEvent::KeyDown(key)});
        Frame({InputEvent::KeyUp(key)});
    }

    // A missing object fails the test but still returns the origin, so the caller goes on without
    // a crash. An object that has no RectTransform gives the origin without a failure.
    Vector2 Centre(const char* path) {
        engine::GameObject* object = GetScene().Find(path);
        EXPECT_NE(object, nullptr) << path;
        auto* rect = object ? object->GetComponent<engine::RectTransform>() : nullptr;
        return rect ? rect->WorldRect().Center() : Vector2{};
    }
    // Asks the UI which control would take a pointer at the centre of the object, instead of
    // looking at the object alone. A panel on top takes the point itself, so the answer is false
    // while the control is covered. The name has to match the last part of the path, since the
    // handler is compared by name.
    bool IsClickable(const char* path, const char* name) {
        const engine::Selectable* handler =
            Eng().GetSystem<engine::UiSystem>()->HandlerAt(Centre(path));
        return handler && handler->GetGameObject().Name == name && handler->IsInteractable();
    }
    // Frames until the title's start control can be pressed (the street is prepared).
    void WaitForTitle() {
        // The limit of 600 frames keeps a title that never gets ready from hanging the run.
        for (int i = 0; i < 600 && !IsClickable(START, "Start Button"); ++i) {
            Frame();
        }
        // A fatal check only leaves this helper. The calling test carries on, so its own later
        // checks may fail as well.
        ASSERT_TRUE(IsClickable(START, "Start Button")) << "the title never became ready";
    }
    // Press and release go into separate frames, so the UI sees the button held for one frame. The
    // move comes first so that the pointer is already over the control when it is pressed.
    void Click(Vector2 at) {
        Frame({InputEvent::PointerMoved(at), InputEvent::MouseDown(SDL_BUTTON_LEFT, at)});
        Frame({InputEvent::MouseUp(SDL_BUTTON_LEFT, at)});
    }
    // Starts with a mouse click, which also makes the pointer the device in use. Tests that need
    // the keyboard as the device start the round with Tab and Return instead.
    void StartRound() {
        WaitForTitle();
        Click(Centre(START));
        ASSERT_TRUE(Stage().IsPlaying);
    }

    // Looked up anew on each call, so it still works after the scene reloads. It needs a running
    // stage, as the pointer is not checked.
    game::StageManager& Stage() { return *game::StageManager::Instance; }
    engine::GameObject& Player() { return *GetScene().Find("Player"); }
    float PlayerX() { return Player().GetTransform().Position().x; }
    float PlayerVelocityX() { return Player().GetComponent<engine::Rigidbody2D>()->Velocity().x; }

    static constexpr const char* START = "Canvas/Title Panel/Start Button";
    engine::RecordingRenderDevice _device;
    // Set by StartEngine and not owned here.
    engine::RenderSystem* _render = nullptr;
    engine::Input* _input = nullptr;
};

TEST_F(StageSceneTest, DraggingTheOnScreenStickSneaksThenSprintsAndLettingGoStops) {
    StartRound();
    const Vector2 stick = Centre("Canvas/Touch Controls/Joystick");
    Frame({InputEvent::PointerMoved(stick), InputEvent::MouseDown(SDL_BUTTON_LEFT, stick)});
    // Half of the 140 units that the next drag uses to reach the rim.
    Frame({InputEvent::PointerMoved(stick + Vector2{70.0f, 0.0f})});
    Frames(20);
    auto* player = Player().GetComponent<game::PlayerController>();
    EXPECT_GT(PlayerVelocityX(), 2.0f) << "a part-way drag sneaks";
    EXPECT_FALSE(player->IsRunning());

    Frame({InputEvent::PointerMoved(stick + Vector2{140.0f, 0.0f})});
    Frames(20);
    EXPECT_TRUE(player->IsRunning()) << "a drag to the rim sprints";

    // The release comes well away from the centre of the stick, and must still let go of it.
    Frame({InputEvent::MouseUp(SDL_BUTTON_LEFT, stick + Vector2{140.0f, 0.0f})});
    Frames(5);
    EXPECT_NEAR(PlayerVelocityX(), 0.0f, 0.2f);
}

TEST_F(StageSceneTest, TheLoadingCoverKeepsTheKeyboardFromTheStartUntilTheStreetIsReady) {
    for (int i = 0; i < 40; ++i) { // the preparation runs behind the cover
        // Even rounds send Tab and odd ones Return, so each Tab that might focus the start control
        // is followed by the key that would press it.
        Tap(i % 2 ? SDL_SCANCODE_RETURN : SDL_SCANCODE_TAB);
    }
    EXPECT_FALSE(Stage().IsPlaying);

    WaitForTitle();
    Tap(SDL_SCANCODE_TAB);
    Tap(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(Stage().IsPlaying) << "Tab and Return start a round from the title";
    // A round starts at 180 seconds. The street is prepared at 50 times normal speed, so a round
    // begun at that speed would lose seconds within a few frames.
    EXPECT_NEAR(Stage().RemainingSecond(), 180, 1) << "and no time went by at preparation speed";
}

TEST_F(StageSceneTest, AGamepadsStartButtonPausesAndResumes) {
    StartRound();
    Frame({InputEvent::PadAdded(PAD)});
    Frame({InputEvent::PadDown(PAD, SDL_CONTROLLER_BUTTON_START)});
    EXPECT_TRUE(Stage().IsPaused);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    // The button has to go up first, so that the next down event is a new press.
    Frame({InputEvent::PadUp(PAD, SDL_CONTROLLER_BUTTON_START)});
    Frame({InputEvent::PadDown(PAD, SDL_CONTROLLER_BUTTON_START)});
    EXPECT_FALSE(Stage().IsPaused);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}

TEST_F(StageSceneTest, TheResultPanelKeepsTheKeyboardAndThePauseControlRestsThere) {
    StartRound();
    Stage().EndGame();
    Frames(30);
    // Gives an empty text when nothing has the focus, so a lost focus shows up in the compared
    // list instead of crashing.
    auto focused = [this] {
        const engine::Selectable* s = Eng().GetSystem<engine::UiSystem>()->Focused();
        return s ? s->GetGameObject().Name : std::string();
    };
    std::vector<std::string> order;
    // Seven steps go once through the four controls of the panel and then through three of them
    // again. That proves the wrap, and it leaves the focus on the retry button for the Return
    // further down.
    for (int i = 0; i < 7; ++i) {
        Tap(SDL_SCANCODE_TAB);
        order.push_back(focused());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Name Input", "Submit Button", "Retry Button",
                                               "To Title Button", "Name Input", "Submit Button",
                                               "Retry Button"}))
        << "Tab never reaches the pause button behind the panel";

    const Vector2 pause = Centre("Canvas/Touch Controls/Pause Button");
    Frame({InputEvent::PointerMoved(pause)}); // the mouse brings the touch controls back
    // The click must neither pause the game nor take the focus from the panel.
    Click(pause);
    EXPECT_FALSE(Stage().IsPaused);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f) << "the street does not freeze";
    Tap(SDL_SCANCODE_RETURN); // "AGAIN", still focused
    ASSERT_TRUE(Stage().IsPlaying);
    // Whole seconds, so the check needs enough frames for at least one full second to pass.
    const int remaining = Stage().RemainingSecond();
    Frames(120);
    EXPECT_LT(Stage().RemainingSecond(), remaining) << "the new round counts down";
}

TEST_F(StageSceneTest, AHiddenPlayerInsideACharactersSightStaysKnown) {
    StartRound();
    // Beside the tree at x 12, with a character at 15 that faces it and stands still.
    Player().GetTransform().SetPosition({12.2f, Player().GetTransform().Position().y, 0.0f});
    engine::GameObject& witch = GetScene().Instantiate(*GetScene().FindTemplate("Elspar"),
                                                       {15.0f, game::C::GROUND_Y, 0.0f});
    auto* npc = witch.GetComponent<game::NPC>();
    ASSERT_NE(npc, nullptr);
    // The player stands at 12.2 and the character at 15, so left is the side on which it can see
    // the player.
    npc->Face(game::DirectionX::Left);
    npc->SetState(game::NPC::EState::Idle);
    // Gives the tree contact and the character's sight a few frames to notice the new positions.
    Frames(5);
    auto* player = Player().GetComponent<game::PlayerController>();
    // Both are preconditions: without the tree the player can't hide, and without being seen first
    // there would be nothing to forget.
    ASSERT_TRUE(player->IsNearTree);
    ASSERT_TRUE(npc->IsAwareOfPlayer()) << "it sees the player in front of it";

    Press(SDL_SCANCODE_E);
    ASSERT_TRUE(player->IsHiding());
    // Long enough for a character that loses sight of the player to show it.
    Frames(30);
    EXPECT_TRUE(npc->IsAwareOfPlayer()) << "hiding in plain sight does not make it forget";
    EXPECT_FALSE(player->IsNearTree) << "the hit box, which hiding switches off, left the tree";

    // The same key ends the hiding.
    Press(SDL_SCANCODE_E);
    Frames(5);
    EXPECT_FALSE(player->IsHiding());
    EXPECT_TRUE(player->IsNearTree) << "back on, the hit box finds the tree again";
}

TEST_F(StageSceneTest, ShippedCandiesAndCharacterIconsKeepTheirSize) {
    WaitForTitle();
    for (const char* name : {"Candy wrapped", "Candy lollipop", "Candy candy_corn"}) {
        SCOPED_TRACE(name);
        const auto candyTemplate = GetScene().FindTemplate(name);
        ASSERT_NE(candyTemplate, nullptr);
        engine::GameObject& candy = GetScene().Instantiate(*candyTemplate, {0.0f, 0.0f, 0.0f});
        // Read before any frame has run, so it is the size the template gives, untouched by
        // animation.
        const engine::Vector3 size = candy.GetTransform().LocalScale();
        // Guards the test itself: with a template at scale 1, an animation that resets the scale
        // to 1 would go unnoticed.
        ASSERT_LT(size.x, 1.0f) << "the template is smaller than its picture";
        Frames(30);
        EXPECT_FLOAT_EQ(candy.GetTransform().LocalScale().x, size.x);
        EXPECT_FLOAT_EQ(candy.GetTransform().LocalScale().y, size.y);
    }

    engine::GameObject& witch = GetScene().Instantiate(*GetScene().FindTemplate("Elspar"),
                                                       {15.0f, game::C::GROUND_Y, 0.0f});
    engine::GameObject& emote = *witch.FindChild("Emote");
    // Taken before the icon's animation starts, as the size to hold on to.
    const float iconSize = emote.GetTransform().LocalScale().x;
    // Sets off the pop-up animation, which is what could overwrite the scale.
    emote.GetComponent<engine::Animator>()->SetBool("Exclamation", true);
    Frames(60);
    EXPECT_FLOAT_EQ(emote.GetTransform().LocalScale().x, iconSize) << "after the \"!\" pops up";
}

TEST_F(StageSceneTest, BackToTheTitleTheStageStartsOverWithFreshCountersAndSpawnCounts) {
    StartRound();
    Frames(300); // characters keep coming
    // All four counters get values other than zero, so reading zero later can only come from a
    // reset.
    Stage().SurpriseCount = 3;
    Stage().HitCount = 2;
    Stage().CollectedCandyCount = 55;
    Stage().HobbrinSize = 120;
    // Adds up how often each kind was picked. It asks for the stage on each call, so it reads the
    // new one after the reload.
    auto picks = [this] {
        int sum = 0;
        for (const auto& [kind, count] : Stage().Frequencies()) {
            sum += count;
        }
        return sum;
    };
    // Well above the limit of 1 used after the reload, so the two states can't be mistaken for
    // each other.
    ASSERT_GT(picks(), 5) << "the preparation and the round picked kinds";

    Tap(SDL_SCANCODE_P);
    ASSERT_TRUE(Stage().IsPaused);
    Click(Centre("Canvas/Pause Panel/Frame/To Title Button"));
    Frame(); // the scene reloads at the end of the click's frame and starts in the next
    EXPECT_FALSE(Stage().IsPaused);
    EXPECT_FALSE(Stage().IsPlaying);
    EXPECT_EQ(Stage().SurpriseCount, 0);
    EXPECT_EQ(Stage().HitCount, 0);
    EXPECT_EQ(Stage().CollectedCandyCount, 0);
    EXPECT_EQ(Stage().HobbrinSize, 0) << "a new stage, not only a new round";
    // Only the first frame of the new scene has run, which leaves room for a single pick.
    EXPECT_LE(picks(), 1) << "the spawner counts from its first attempt again";
    // The pause had set the scale to 0, so 50 shows that the preparation took over again.
    EXPECT_EQ(engine::Time::TimeScale(), 50.0f) << "the street is prepared anew";
    EXPECT_TRUE(GetScene().Find("Canvas/Title Panel")->ActiveSelf());
    WaitForTitle();
}

TEST_F(StageSceneTest, FramesThatAreNotDrawnLeaveTheSamePicture) {
    // Screenshots simulate the frames before the picture without drawing them: drawing
    // must change nothing that a later frame shows.
    struct Vertex {
        float X, Y, U, V;
        std::uint8_t R, G, B, A;
        // Compares floats exactly, without a tolerance. The two runs must therefore do the same
        // arithmetic in the same order.
        bool operator==(const Vertex&) const = default;
    };
    // Plays one fixed script from a new engine and returns the picture of its last frame. The flag
    // decides only whether the frames before it are drawn too, so any difference between two
    // results comes from drawing.
    auto play = [this](bool bDrawEveryFrame) {
        // The stage's seed and the engine's generator are both fixed, and the static device and
        // help state are cleared, so both runs begin alike.
        game::StageManager::SeedOverride = 11u;
        engine::Random::InitState(11u);
        game::PlayerDevice::Reset();
        game::HowToPlay::ForgetShown();
        StartEngine();
        auto frame = [&](const std::vector<InputEvent>& events = {}) {
            Frame(events);
            if (bDrawEveryFrame) {
                _render->DrawFrame();
            }
        };
        // A fixed count rather than WaitForTitle, so that both runs take the same number of frames
        // before the click.
        for (int i = 0; i < 120; ++i) {
            frame();
        }
        const Vector2 start = Centre(START);
        frame({InputEvent::PointerMoved(start), InputEvent::MouseDown(SDL_BUTTON_LEFT, start)});
        frame({InputEvent::MouseUp(SDL_BUTTON_LEFT, start)});
        // Stays pushed for all the frames that follow, so the player and the view have moved by
        // the time the picture is taken.
        _input->SetVirtualJoystick(1.0f, true);
        for (int i = 0; i < 240; ++i) {
            // Space goes down at frames 0, 70, 140 and 210 and is up in the others, which makes
            // four presses of one frame each.
            frame(i % 70 == 0 ? std::vector<InputEvent>{InputEvent::KeyDown(SDL_SCANCODE_SPACE)}
                              : std::vector<InputEvent>{InputEvent::KeyUp(SDL_SCANCODE_SPACE)});
        }
        // Drops whatever was recorded before, so the picture holds just the one frame drawn next
        // in either run.
        _device.Calls.clear();
        _render->DrawFrame();
        std::vector<std::vector<Vertex>> picture;
        for (const auto& call : _device.Calls) {
            auto& out = picture.emplace_back();
            // Follows the indices, so the vertices are compared in the order they are drawn. Each
            // draw call keeps its own list, so a change in the grouping or order of the calls is
            // noticed as well.
            for (int index : call.Indices) {
                const engine::ScreenVertex& v = call.Vertices[static_cast<size_t>(index)];
                out.push_back({v.Position.x, v.Position.y, v.Uv.x, v.Uv.y, v.R, v.G, v.B, v.A});
            }
        }
        // The override is static and would otherwise fix the seed for later tests.
        game::StageManager::SeedOverride.reset();
        return picture;
    };
    // The result holds copies, so it outlives the engine that the second run replaces.
    const auto drawn = play(true);
    const auto simulated = play(false);
    // Two empty pictures would be equal too, so the frame has to contain something.
    ASSERT_GT(drawn.size(), 10u);
    EXPECT_TRUE(drawn == simulated) << drawn.size() << " draw calls against " << simulated.size();
}

TEST_F(StageSceneTest, TouchControlsShowForTouchAndTheMouseOnThemAndHideForKeysAndPads) {
    StartRound(); // with the mouse, on the title's start control
    auto* group = GetScene().Find("Canvas/Touch Controls")->GetComponent<engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    // Visible and usable must go together: controls that are faded out but still take presses, or
    // the reverse, count as not shown.
    auto shown = [&] { return group->Alpha == 1.0f && group->Interactable; };
    EXPECT_TRUE(shown()) << "the player came with the pointer";
    const Vector2 stick = Centre("Canvas/Touch Controls/Joystick");

    // The steps build on each other: each starts from the state the one before it left. "Mouse
    // over the street" expects hidden because the arrow key hid the controls, and "finger lifted"
    // expects shown because the touch brought them up. Adding or moving a step can change what the
    // later ones should expect.
    const struct {
        const char* Use;
        std::vector<InputEvent> Events;
        bool bShown;
    } steps[] = {
        {"arrow key", {InputEvent::KeyDown(SDL_SCANCODE_RIGHT)}, false},
        {"key released", {InputEvent::KeyUp(SDL_SCANCODE_RIGHT)}, false},
        {"mouse over the street", {InputEvent::PointerMoved({960.0f, 600.0f})}, false},
        {"mouse over the stick", {InputEvent::PointerMoved(stick)}, true},
        {"space", {InputEvent::KeyDown(SDL_SCANCODE_SPACE)}, false},
        {"a finger anywhere",
         {InputEvent::Finger(InputEvent::Type::FingerDown, 1, {960, 500})},
         true},
        {"finger lifted", {InputEvent::Finger(InputEvent::Type::FingerUp, 1, {960, 500})}, true},
        {"gamepad",
         {InputEvent::PadAdded(PAD), InputEvent::PadDown(PAD, SDL_CONTROLLER_BUTTON_A)},
         false},
        {"mouse click on the stick", {InputEvent::MouseDown(SDL_BUTTON_LEFT, stick)}, true},
    };
    for (const auto& step : steps) {
        Frame(step.Events);
        EXPECT_EQ(shown(), step.bShown) << step.Use;
    }
    // Dragging the stick with the mouse while shouting with the keyboard keeps it up.
    Frame({InputEvent::MouseUp(SDL_BUTTON_LEFT, stick)});
    // Pressed anew, so that the stick is held when Space arrives. In the table the same key hid
    // the controls while the pointer only hovered.
    Frame({InputEvent::MouseDown(SDL_BUTTON_LEFT, stick)});
    Frame({InputEvent::PointerMoved(stick + Vector2{60.0f, 0.0f})});
    Frame({InputEvent::KeyDown(SDL_SCANCODE_SPACE)});
    EXPECT_TRUE(shown()) << "a held stick stays";
    // Lets go of both, so that the next key finds no held stick to keep the controls up.
    Frame({InputEvent::MouseUp(SDL_BUTTON_LEFT, stick), InputEvent::KeyUp(SDL_SCANCODE_SPACE)});
    Frame({InputEvent::KeyDown(SDL_SCANCODE_LEFT)});
    EXPECT_FALSE(shown());
    // Released so that it doesn't stay held into the next round.
    Frame({InputEvent::KeyUp(SDL_SCANCODE_LEFT)});

    // A player who starts the next round from the keyboard plays it without them.
    Stage().EndGame();
    Frames(30);
    auto isRetryFocused = [this] {
        const engine::Selectable* s = Eng().GetSystem<engine::UiSystem>()->Focused();
        return s && s->GetGameObject().Name == "Retry Button";
    };
    // The panel has four controls in its Tab order, so six tries are enough to reach the button
    // from anywhere in it.
    for (int i = 0; i < 6 && !isRetryFocused(); ++i) {
        Tap(SDL_SCANCODE_TAB);
    }
    // Starting with Return keeps the keyboard as the device in use. A click would have brought the
    // controls back.
    Tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(Stage().IsPlaying);
    EXPECT_FALSE(shown());
}

TEST_F(StageSceneTest, TheFirstRoundExplainsHowToPlayWithTheControlsInUse) {
    WaitForTitle();
    auto* help = GetScene().Find("Canvas/How To Play")->GetComponent<game::HowToPlay>();
    auto* group = GetScene().Find("Canvas/How To Play")->GetComponent<engine::CanvasGroup>();
    // Reads the text from the scene each time, as the help rewrites its lines when the device
    // changes.
    auto line = [this](const char* name) {
        return GetScene()
            .Find(std::string("Canvas/How To Play/") + name)
            ->GetComponent<engine::UIText>()
            ->Text;
    };
    EXPECT_EQ(group->Alpha, 0.0f) << "not at the title";
    // Started from the keyboard, so the help has to open with the key names.
    Tap(SDL_SCANCODE_TAB);
    Tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(Stage().IsPlaying);
    // Time for the help to reach full opacity, which is checked for exactly 1.
    Frames(60);
    EXPECT_TRUE(help->IsShowing());
    EXPECT_EQ(group->Alpha, 1.0f);
    EXPECT_EQ(line("Title"), "How to play");
    EXPECT_EQ(line("Move"), "Left / Right: sneak  \u00b7  hold Shift: sprint");
    EXPECT_NE(line("Surprise").find("Space: "), std::string::npos) << line("Surprise");
    EXPECT_NE(line("Hide").find("E: "), std::string::npos) << line("Hide");
    EXPECT_NE(line("Tip").find("\"!\""), std::string::npos) << "why a surprise can fail";

    // A gamepad picked up meanwhile changes the help; so does a touch.
    Frame({InputEvent::PadAdded(PAD), InputEvent::PadDown(PAD, SDL_CONTROLLER_BUTTON_X)});
    // The button that was pressed is X, while the line must name A: the help lists the controls
    // for the device, not the last input.
    Frame({InputEvent::PadUp(PAD, SDL_CONTROLLER_BUTTON_X)});
    EXPECT_NE(line("Surprise").find("A: "), std::string::npos) << line("Surprise");
    EXPECT_NE(line("Move").find("RB"), std::string::npos) << line("Move");
    Frame({InputEvent::Finger(InputEvent::Type::FingerDown, 2, {960, 700})});
    Frame({InputEvent::Finger(InputEvent::Type::FingerUp, 2, {960, 700})});
    EXPECT_NE(line("Surprise").find("Pumpkin button"), std::string::npos) << line("Surprise");

    // Paused, it waits; then it goes after its twelve seconds of play.
    const double start = Now();
    Tap(SDL_SCANCODE_P);
    Frames(900);
    // Showing and visible are separate: the help still counts as showing while its group is fully
    // transparent.
    EXPECT_TRUE(help->IsShowing());
    EXPECT_EQ(group->Alpha, 0.0f) << "out of the pause panel's way";
    Tap(SDL_SCANCODE_P);
    while (Now() < start + 12.5) {
        Frame();
    }
    // It must have ended by itself, since no input was sent after the pause was lifted.
    EXPECT_FALSE(help->IsShowing());
    EXPECT_EQ(group->Alpha, 0.0f);

    Stage().EndGame();
    Frames(30);
    Click(Centre("Canvas/Result Panel/Frame/Retry Button"));
    ASSERT_TRUE(Stage().IsPlaying);
    // The same wait after which the help was up in the first round, so its absence here means
    // something.
    Frames(60);
    EXPECT_FALSE(help->IsShowing()) << "once a run is enough";
    EXPECT_EQ(group->Alpha, 0.0f);
}

TEST_F(StageSceneTest, ThePlayerComesToAStopOnceTheRoundIsOver) {
    StartRound();
    // Never let go during this test, so what stops the player has to be the end of the round and
    // not the stick.
    _input->SetVirtualJoystick(1.0f, true);
    Frames(60);
    // Makes sure there is real speed to lose before the round ends.
    ASSERT_GT(PlayerVelocityX(), 8.0f);
    Stage().EndGame();
    // The player may take these frames to slow down. Its position is noted only afterwards, so
    // just later drift counts.
    Frames(120);
    const float x = PlayerX();
    Frames(60);
    EXPECT_NEAR(PlayerVelocityX(), 0.0f, 0.05f);
    EXPECT_NEAR(PlayerX(), x, 0.05f) << "it does not glide on behind the result panel";
}

TEST_F(StageSceneTest, ARoundPlayedAgainCountsDownInThePlainFontUntilItsLastThirtySeconds) {
    StartRound();
    // Kept across the retry, which starts a new round in the same scene. Going back to the title
    // reloads the scene, so the pointer must not be used beyond that.
    const engine::UIText* countdown = Stage().RemainingTimeLabel();
    ASSERT_NE(countdown, nullptr);
    EXPECT_EQ(countdown->FontName, "Normal");
    // Stops at 25, five seconds past the mark at 30, so the font has had time to change. Checking
    // IsPlaying keeps the loop from running forever if the round ends early.
    while (Stage().IsPlaying && Stage().RemainingSecond() > 25) {
        Frame();
    }
    EXPECT_EQ(countdown->FontName, "Halloween");
    Stage().EndGame();
    Frames(30);
    Click(Centre("Canvas/Result Panel/Frame/Retry Button"));
    ASSERT_TRUE(Stage().IsPlaying);
    // The round before ended in its last seconds, so the new one has to put the font back itself.
    EXPECT_EQ(countdown->FontName, "Normal");
}

TEST_F(StageSceneTest, TheTitlesLeaderboardControlOpensTheBrowserOverTheTitle) {
    WaitForTitle();
    const char* const browser = "Canvas/Leaderboard Panel";
    Click(Centre("Canvas/Title Panel/Leaderboard Button"));
    ASSERT_TRUE(GetScene().Find(browser)->ActiveSelf());
    EXPECT_FALSE(IsClickable(START, "Start Button")) << "the browser covers the title";
    // The embedded leaderboards answer from their own thread, in the frame after asking.
    for (int i = 0; i < 600 && !IsClickable("Canvas/Leaderboard Panel/Window/Size Tab", "Size Tab");
         ++i) {
        Frame();
    }
    // Clickable only once nothing lies over the tab, so this checks both that the page arrived and
    // that the overlay went away.
    EXPECT_TRUE(IsClickable("Canvas/Leaderboard Panel/Window/Size Tab", "Size Tab"))
        << "the page has come: the overlay is down";
    // Has to close the browser only; the title beneath must be usable again at once.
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
        GetScene().Find("Canvas/Result Panel/Frame/Name Input")->GetComponent<engine::TextField>();
    ASSERT_NE(field, nullptr);
    // The name is generated, so only its form is checked: two parts with a space between them.
    EXPECT_NE(field->Text().find(' '), std::string::npos) << "an adjective and a name";
    Click(Centre("Canvas/Result Panel/Frame/Name Input"));
    ASSERT_TRUE(field->IsEditing());
    // Deletes one step per frame until the generated name is gone, since the typed text would
    // otherwise be added to it.
    while (!field->Text().empty()) {
        Tap(SDL_SCANCODE_BACKSPACE);
    }
    // Korean and Latin letters in one event, so text outside ASCII has to come through unchanged.
    Frame({InputEvent::Typed("호박 Jack")});
    Tap(SDL_SCANCODE_RETURN);
    // Return closes the entry and must not alter the text.
    EXPECT_EQ(field->Text(), "호박 Jack");
    // The embedded board answers in the click's own frame here; what the panel shows while a
    // score is still on its way is the result panel's own test, with a board that waits.
    Click(Centre("Canvas/Result Panel/Frame/Submit Button"));
    // The first frame after the click is not relied on to show the message.
    Frames(2); // the status text follows in the next drain
    EXPECT_TRUE(IsClickable("Canvas/Result Panel/Frame/To Title Button", "To Title Button"));
    // Once sent, the score can't be submitted a second time, while the way back to the title stays
    // open.
    EXPECT_FALSE(IsClickable("Canvas/Result Panel/Frame/Submit Button", "Submit Button"));
    EXPECT_EQ(GetScene()
                  .Find("Canvas/Result Panel/Frame/Upload Status")
                  ->GetComponent<engine::UIText>()
                  ->Text,
              "Your score is on the leaderboard!");
}

} // namespace
