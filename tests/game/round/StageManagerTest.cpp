/*
 * Takes the stage manager through preparation, title, play, pause, the end of a round and the next
 * one, checking panels, texts, preferences and achievements on the way. StageScene supplies the
 * panels and two character templates but no spawn points, so no characters appear. SetUp replaces
 * the stage's sound and music calls with recorders and points the preferences at a temporary file.
 * Tests of a round call LoadAndPrepare first, which returns once the clock is back at normal
 * speed, and then StartGame, without which candies, pausing and eater size are refused.
 */
#include "game/round/StageManager.h"

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorControllerLoader.h"
#include "engine/core/Random.h"
#include "engine/input/InputSystem.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/UIText.h"
#include "engine/ui/UiComponents.h"
#include "game/GameModule.h"
#include "game/data/DataManager.h"
#include "game/round/StageLinks.h"
#include "support/EngineFixture.h"

#include <filesystem>
#include <unistd.h>

namespace {

using game::StageManager;
using A = game::ArchievementInfo::EID;

// The "./" references resolve to the children listed at the end, so a name in the loop must match
// the one in the reference. The pause and result panels share this layout.
std::string StatPanelObject(const std::string& name) {
    std::string texts;
    for (const char* t : {"Version", "Surprise", "Hit", "Candy", "Hobbrin", "HighScore"}) {
        texts += std::string(texts.empty() ? "" : ",") + R"({"name": ")" + t +
                 R"(", "components": [{"type": "UIText"}]})";
    }
    return R"({"name": ")" + name + R"(", "active": false, "components": [{"type": "StatPanel",
        "_versionText": {"ref": "./Version"}, "_surpriseCountText": {"ref": "./Surprise"},
        "_hitCountText": {"ref": "./Hit"}, "_collectedCandyCountText": {"ref": "./Candy"},
        "_hobbrinSizeText": {"ref": "./Hobbrin"}, "_highScoreText": {"ref": "./HighScore"}}],
        "children": [)" +
           texts + "]}";
}

// The extra text is pasted directly after the last object, so it must begin with a comma. The
// UniqueID values 2 and 5 in the templates are the kinds Elspar and Tubrik.
std::string StageScene(const std::string& extraObjects = "") {
    return R"({
      "templates": {
        "Ghost": {"name": "Ghost", "components": [{"type": "Probe", "UniqueID": 2}]},
        "Witch": {"name": "Witch", "components": [{"type": "Probe", "UniqueID": 5}]}
      },
      "objects": [
        {"name": "Stage", "components": [{"type": "StageManager",
          "_remainingTimeText": {"ref": "Hud/Time"}, "_candyCountText": {"ref": "Hud/Candy"},
          "_titlePanel": {"ref": "Title"}, "_pausePanel": {"ref": "Pause"},
          "_resultPanel": {"ref": "Result"}, "_loadingPanelAnimator": {"ref": "Loading"},
          "_objectsToDisactive": [{"ref": "Helper"}],
          "_touchControlsParent": {"ref": "Touch"},
          "_npcTemplates": [{"template": "Ghost"}, {"template": "Witch"}]}]},
        {"name": "Hud", "children": [
          {"name": "Time", "components": [{"type": "UIText", "FontName": "Normal"}]},
          {"name": "Candy", "active": false, "components": [{"type": "UIText"}]}]},
        {"name": "Title", "active": false, "components": [{"type": "TitlePanel",
          "_versionText": {"ref": "./Version"}, "_highScoreText": {"ref": "./HighScore"}}],
          "children": [{"name": "Version", "components": [{"type": "UIText"}]},
                       {"name": "HighScore", "components": [{"type": "UIText"}]}]},
        )" +
           StatPanelObject("Pause") + "," + StatPanelObject("Result") + R"(,
        {"name": "Loading", "active": false, "components": [{"type": "Animator"}]},
        {"name": "Helper", "active": false},
        {"name": "Touch"})" +
           extraObjects + R"(
      ]
    })";
}

// A stand-in for a character template's component: it only carries the kind setting.
class Probe : public engine::Component {
public:
    // The stage reads this field from the template to learn the kind, so it must be visited under
    // exactly this name.
    int UniqueID = 0;
    void VisitFields(engine::FieldVisitor& v) override { v.Field("UniqueID", UniqueID); }
};

class StageManagerTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The process id keeps test processes that run at the same time from sharing a preferences
        // file.
        _prefsFile = std::filesystem::temp_directory_path() /
                     ("candy-stage-" + std::to_string(::getpid()) + ".json");
        // A file left by an earlier process with the same id would bring in old scores, so it goes
        // before the store is opened.
        std::filesystem::remove(_prefsFile);
        engine::PlayerPrefs::UseStore(_prefsFile);
        game::DataManager::Reset();
        StageManager::SeedOverride.reset();

        engine::RegisterUiComponents();
        engine::RegisterAnimationComponents();
        game::RegisterRoundComponents();
        game::RegisterLeaderboardComponents();
        engine::ComponentRegistry::Global().Register<Probe>("Probe");
        Eng().AddSystem(std::make_unique<engine::AnimationSystem>());
        // Points into the input system that the engine now owns, so it must not be used after the
        // engine is torn down.
        _input = &Eng().AddSystem(std::make_unique<engine::InputSystem>()).State();

        // The links are global and these functions capture the fixture. TearDown has to clear them
        // before the fixture goes away.
        auto& links = game::StageLinks::Current();
        links.PlaySound = [this](game::Sound::ESound s, float pitch) {
            if (s == game::Sound::ESound::ClockTick) {
                ++_ticks;
            }
            _sounds.push_back({s, pitch});
        };
        // The game time is stored with each call, although the tests look at the order and the
        // flag.
        links.SetSFXMute = [this](bool bMute) { _muteCalls.push_back({bMute, Now()}); };
        links.PlayStageBGM = [this] { _music.push_back("stage"); };
        links.PlayTitleBGM = [this] { _music.push_back("title"); };
    }
    void TearDown() override {
        game::StageLinks::Current() = {};
        StageManager::SeedOverride.reset();
        EngineFixture::TearDown();
        engine::Log::SetEnabled(true);
        game::DataManager::Reset();
        // The store is switched away from the temporary file before that file is deleted.
        engine::PlayerPrefs::UseStore({});
        std::filesystem::remove(_prefsFile);
    }

    void Load(const std::string& extra = "") {
        LoadSceneText(StageScene(extra));
        ASSERT_TRUE(StageManager::Instance);
    }
    // Loads and runs the preparation with frames of 0.25 s, so every game time is exact.
    void LoadAndPrepare() {
        Load();
        // The first frame starts the preparation and raises the speed to fifty, so the loop below
        // does not stop at once on a speed that is still 1.
        Step(1, QUARTER);
        // A quarter-second frame at fifty times speed is 12.5 game seconds, so the fifty take
        // about four frames. The limit of twenty turns a preparation that never ends into a
        // failure instead of a hang.
        for (int i = 0; i < 20 && Scale() != 1.0f; ++i) {
            Step(1, QUARTER);
        }
        ASSERT_EQ(Scale(), 1.0f);
    }
    StageManager& Stage() { return *StageManager::Instance; }
    // The path must name an object that has a UIText, because neither lookup is checked.
    engine::UIText& Text(const std::string& path) {
        return *GetScene().Find(path)->GetComponent<engine::UIText>();
    }
    bool IsActive(const std::string& path) { return GetScene().Find(path)->ActiveSelf(); }
    float Scale() { return Eng().GetClock().TimeScale(); }
    // Runs one frame with the key going down and one with it coming up, so a second press of the
    // same key counts as new. At normal speed this also moves game time on by half a second.
    void PressKey(SDL_Scancode key) {
        _input->BeginFrame();
        _input->Apply(engine::InputEvent::KeyDown(key));
        Step(1, QUARTER);
        _input->BeginFrame();
        _input->Apply(engine::InputEvent::KeyUp(key));
        Step(1, QUARTER);
    }
    void PlayRoundToTheEnd(std::vector<std::string>* texts = nullptr) {
        // Two thousand frames of 0.1 s are 200 s, a little more than the three-minute round, so
        // the loop also ends if the round does not.
        for (int i = 0; i < 2000 && Stage().IsPlaying; ++i) {
            Step(1, 0.1);
            const std::string& t = Text("Hud/Time").Text;
            // Keeps a text when it differs from the last one kept and skips blanks, so the list
            // holds each shown time once and not once per frame.
            if (texts && !t.empty() && (texts->empty() || texts->back() != t)) {
                texts->push_back(t);
            }
        }
        ASSERT_FALSE(Stage().IsPlaying);
    }

    // A quarter is exact in binary, so adding up such frames brings no rounding error and game
    // times can be compared for equality.
    static constexpr double QUARTER = 0.25;
    std::filesystem::path _prefsFile;
    engine::Input* _input = nullptr;
    int _ticks = 0;
    std::vector<std::pair<game::Sound::ESound, float>> _sounds;
    std::vector<std::pair<bool, double>> _muteCalls;
    std::vector<std::string> _music;
};

TEST_F(StageManagerTest, CreationShowsTheTitleAndHidesTheRest) {
    engine::PlayerPrefs::SetInt("HighScore1.2", 0);
    // No frame is stepped in this test, so all of this must happen while the scene is created. The
    // scene itself has the title and the loading cover off and the touch controls on, so those
    // three checks show real changes.
    Load();
    EXPECT_TRUE(IsActive("Title"));
    EXPECT_TRUE(IsActive("Loading"));
    EXPECT_FALSE(IsActive("Touch"));
    EXPECT_FALSE(IsActive("Pause"));
    EXPECT_FALSE(IsActive("Result"));
    EXPECT_FALSE(IsActive("Helper"));
    EXPECT_EQ(Text("Hud/Time").Text, "");
    EXPECT_EQ(Text("Title/Version").Text, std::string("v") + engine::Application::Version());
    EXPECT_EQ(Text("Title/HighScore").Text, "0");
    // Each template's kind is entered with a count of zero before a first pick.
    const std::map<game::NPC::EID, int> expected{{game::NPC::EID::Elspar, 0},
                                                 {game::NPC::EID::Tubrik, 0}};
    EXPECT_EQ(Stage().Frequencies(), expected);
}

TEST_F(StageManagerTest, PreparationRunsFiftyGameSecondsInAboutOneRealSecond) {
    engine::PlayerPrefs::SetFloat("SFXVolume", -3.0f);
    Load();
    // The log is still on after creation and goes off in the first frame, together with the change
    // of speed.
    EXPECT_TRUE(engine::Log::IsEnabled());
    Step(1);
    EXPECT_TRUE(game::DataManager::IsInitialized());
    EXPECT_EQ(Scale(), 50.0f);
    EXPECT_FALSE(engine::Log::IsEnabled());
    ASSERT_EQ(_muteCalls.size(), 1u);
    EXPECT_TRUE(_muteCalls[0].first);

    const double realStart = Eng().GetClock().RealTime();
    for (int i = 0; i < 200 && Scale() != 1.0f; ++i) {
        Step(1);
    }
    EXPECT_EQ(Scale(), 1.0f);
    // Real time is measured from the clock's own counter, which the fifty-times speed does not
    // stretch.
    EXPECT_NEAR(Eng().GetClock().RealTime() - realStart, 1.0, 0.05);
    // The tolerance covers the last frame: at fifty times speed, a frame of 1/60 s is 0.83 game
    // seconds.
    EXPECT_NEAR(Now(), 50.0, 1.0);
    ASSERT_EQ(_muteCalls.size(), 2u);
    EXPECT_FALSE(_muteCalls[1].first) << "sound effects come back once the cover fades";
    EXPECT_FALSE(engine::Log::IsEnabled()) << "the log stays off";
    EXPECT_EQ(engine::PlayerPrefs::GetString("LastVersion"), engine::Application::Version());
    EXPECT_TRUE(engine::PlayerPrefs::HasKey("Language"));
}

TEST_F(StageManagerTest, TheLoadingCoverFadesOutAfterThePreparation) {
    Load();
    const char* controller = R"({
      "parameters": [{"name": "FadeOut", "type": "trigger"}],
      "states": [{"name": "Shown"}, {"name": "Faded"}], "defaultState": "Shown",
      "transitions": [{"from": "Shown", "to": "Faded", "conditions": [{"parameter": "FadeOut"}]}]
    })";
    auto loaded = engine::animation::AnimatorControllerLoader::FromString(controller, "cover");
    ASSERT_TRUE(loaded.IsOk()) << loaded.Error;
    auto* cover = GetScene().Find("Loading")->GetComponent<engine::Animator>();
    // The scene's Animator comes without a controller, so this small one with two states is
    // attached before the first frame.
    cover->SetController(loaded.Controller);
    // Three quarter-second frames are at most 37.5 game seconds, short of the fifty, so the cover
    // must still be shown. Five more go well past it.
    Step(3, QUARTER);
    EXPECT_TRUE(cover->IsInState("Shown"));
    Step(5, QUARTER);
    EXPECT_EQ(Scale(), 1.0f);
    EXPECT_TRUE(cover->IsInState("Faded"));
}

TEST_F(StageManagerTest, CountdownFromThreeMinutesToOneSecondWithTwelveTicks) {
    LoadAndPrepare();
    // Called by its name, which also checks that the name is bound to a method.
    Stage().FindMethod("StartGame")();
    EXPECT_TRUE(IsActive("Touch"));
    EXPECT_FALSE(IsActive("Title"));
    EXPECT_TRUE(IsActive("Hud/Candy"));
    EXPECT_EQ(Text("Hud/Candy").Text, "20");
    EXPECT_EQ(_music, std::vector<std::string>{"stage"});

    std::vector<std::string> texts;
    PlayRoundToTheEnd(&texts);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), "03:00");
    // The countdown never shows 00:00: the text goes blank as the round ends, and blanks are not
    // collected.
    EXPECT_EQ(texts.back(), "00:01");
    // 65 seconds must appear with a padded second digit, as 01:05 and not 1:5.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "01:05"), texts.end());
    EXPECT_EQ(Text("Hud/Time").Text, "");
    EXPECT_EQ(Text("Hud/Time").FontName, "Halloween");
    EXPECT_EQ(_ticks, 12);
    EXPECT_EQ(_sounds.back().first, game::Sound::ESound::Result);
    EXPECT_EQ(_music.back(), "title");
    EXPECT_TRUE(IsActive("Result"));
    EXPECT_FALSE(IsActive("Hud/Candy"));
    EXPECT_TRUE(IsActive("Touch")) << "touch controls stay after the end";
}

TEST_F(StageManagerTest, RemainingSecondRoundsHalvesToEven) {
    LoadAndPrepare();
    Stage().StartGame();
    const double end = Now() + 180.0;
    EXPECT_EQ(Stage().RemainingSecond(), 180);
    StepUntil(end - 3.5, QUARTER);
    ASSERT_DOUBLE_EQ(Now(), end - 3.5);
    // 3.5 rounds to the even 4. Cutting off the fraction would give 3.
    EXPECT_EQ(Stage().RemainingSecond(), 4);
    Step(4, QUARTER);
    ASSERT_DOUBLE_EQ(Now(), end - 2.5);
    // 2.5 rounds to the even 2, where rounding halves up would give 3. Both checks together pin
    // down the rule.
    EXPECT_EQ(Stage().RemainingSecond(), 2);
}

TEST_F(StageManagerTest, PurchasesAndPickupsFollowTheCount) {
    LoadAndPrepare();
    EXPECT_FALSE(Stage().AddCandyCount(1)) << "no pickups at the title";
    Stage().StartGame();
    // Spending 30 with 20 in hand is refused as a whole and the count stays. Spending exactly 20
    // is allowed and leaves 0.
    EXPECT_FALSE(Stage().AddCandyCount(-30));
    EXPECT_EQ(Stage().CollectedCandyCount, 20);
    EXPECT_TRUE(Stage().AddCandyCount(-20));
    EXPECT_EQ(Stage().CollectedCandyCount, 0);
    EXPECT_EQ(Text("Hud/Candy").Text, "0");
    // The kind passed along names the source, and for this one the three candies also count
    // towards an achievement.
    EXPECT_TRUE(Stage().AddCandyCount(3, game::NPC::EID::Tubrik));
    EXPECT_EQ(game::DataManager::GetArchievementProgress(A::BorrowedCandies).CurrentProgress, 3);

    Stage().EndGame();
    EXPECT_FALSE(Stage().AddCandyCount(1));
    EXPECT_EQ(Stage().CollectedCandyCount, 3);
}

TEST_F(StageManagerTest, HighScoreIsStoredOnlyWhenBeaten) {
    for (int count : {149, 150}) {
        // Set anew for each pass, because ending a round may overwrite it.
        engine::PlayerPrefs::SetInt("HighScore1.2", 149);
        LoadAndPrepare();
        Stage().StartGame();
        Stage().CollectedCandyCount = count;
        Stage().EndGame();
        EXPECT_EQ(engine::PlayerPrefs::GetInt("HighScore1.2"), count);
        // The panel is filled with the best from before the round, even when this round has just
        // raised the stored value to 150.
        EXPECT_EQ(Text("Result/HighScore").Text, "149") << "the result shows the earlier best";
        EXPECT_EQ(Text("Result/Candy").Text, std::to_string(count));
    }
}

TEST_F(StageManagerTest, EndOfRoundUpdatesTheCandyAchievementsAndSaves) {
    LoadAndPrepare();
    Stage().StartGame();
    // Set directly, so the pickup path and its font change play no part here.
    Stage().CollectedCandyCount = 170;
    Stage().EndGame();
    const auto& yousei = game::DataManager::GetArchievementProgress(A::YouseiClassKarakasa);
    EXPECT_TRUE(yousei.bCleared);
    // Progress stops at the goal: 170 candies are recorded as 150. The three below keep the full
    // 170 and stay open, so their goals lie higher.
    EXPECT_EQ(yousei.CurrentProgress, 150);
    for (A id : {A::KarakasaClassKarakasa, A::OniClassKarakasa, A::IdolClassKarakasa}) {
        EXPECT_EQ(game::DataManager::GetArchievementProgress(id).CurrentProgress, 170);
        EXPECT_FALSE(game::DataManager::GetArchievementProgress(id).bCleared);
    }
    // An empty list of changes shows that the end of the round also saved them.
    EXPECT_TRUE(game::DataManager::ChangedArchievements().empty());

    Stage().EndGame(); // a second end does nothing
    EXPECT_EQ(std::count(_music.begin(), _music.end(), "title"), 1);
}

TEST_F(StageManagerTest, HalloweenFontFromANewBestUntilTheNextRound) {
    // A round starts with 20 candies, so 5 more equal this best and a sixth beats it.
    engine::PlayerPrefs::SetInt("HighScore1.2", 25);
    LoadAndPrepare();
    Stage().StartGame();
    EXPECT_EQ(Text("Hud/Candy").FontName, "Normal");
    Stage().AddCandyCount(5);
    EXPECT_EQ(Text("Hud/Candy").FontName, "Normal") << "25 only equals the best";
    Stage().AddCandyCount(1);
    EXPECT_EQ(Text("Hud/Candy").FontName, "Halloween");
    Stage().AddCandyCount(-10);
    // The count is down to 16 here, below the best, yet the font stays: it marks that the best was
    // beaten and does not follow the count back.
    EXPECT_EQ(Text("Hud/Candy").FontName, "Halloween");
    Stage().EndGame();
    EXPECT_EQ(Text("Hud/Candy").FontName, "Halloween");
    Stage().StartGame();
    EXPECT_EQ(Text("Hud/Candy").FontName, "Normal");
    EXPECT_EQ(Stage().CollectedCandyCount, 20);
}

TEST_F(StageManagerTest, PauseKeyTogglesOnlyDuringARound) {
    LoadAndPrepare();
    // At the title the key must do nothing, neither pause nor stop the clock.
    PressKey(SDL_SCANCODE_P);
    EXPECT_FALSE(Stage().IsPaused);
    EXPECT_EQ(Scale(), 1.0f);

    Stage().StartGame();
    // Set before pausing to show that the panel reads the stage's counters at the moment it opens.
    Stage().SurpriseCount = 4;
    PressKey(SDL_SCANCODE_P);
    EXPECT_TRUE(Stage().IsPaused);
    EXPECT_EQ(Scale(), 0.0f);
    EXPECT_TRUE(IsActive("Pause"));
    EXPECT_FALSE(IsActive("Touch"));
    EXPECT_EQ(Text("Pause/Surprise").Text, "4");
    const double pausedAt = Now();
    // Five seconds of frames pass while game time must not move at all.
    Step(20, QUARTER);
    EXPECT_EQ(Now(), pausedAt) << "the round clock stands while paused";

    // The round was paused with P, so this shows that either key can undo the other's pause.
    PressKey(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(Stage().IsPaused);
    EXPECT_EQ(Scale(), 1.0f);
    EXPECT_FALSE(IsActive("Pause"));
    EXPECT_TRUE(IsActive("Touch"));

    Stage().FindMethod("Pause")();
    EXPECT_TRUE(Stage().IsPaused);
    Stage().FindMethod("Resume")();
    EXPECT_FALSE(Stage().IsPaused);
}

TEST_F(StageManagerTest, ThePauseControlPausesOnlyARoundBeingPlayed) {
    LoadAndPrepare();
    Stage().FindMethod("Pause")();
    EXPECT_FALSE(Stage().IsPaused) << "at the title";
    EXPECT_EQ(Scale(), 1.0f);

    Stage().StartGame();
    Stage().EndGame();
    // This is why the guard is needed: the control is still within reach after the round, and a
    // pause taken then would leave the clock stopped.
    ASSERT_TRUE(IsActive("Touch")) << "the touch controls stay up after the round";
    Stage().FindMethod("Pause")();
    EXPECT_FALSE(Stage().IsPaused) << "at the result panel";
    EXPECT_FALSE(IsActive("Pause"));
    EXPECT_EQ(Scale(), 1.0f);

    Stage().StartGame(); // the result panel's "AGAIN"
    const double start = Now();
    // Four quarter-second frames are exactly one second at normal speed.
    Step(4, QUARTER);
    EXPECT_DOUBLE_EQ(Now(), start + 1.0) << "the new round's clock runs";
    PressKey(SDL_SCANCODE_P);
    EXPECT_TRUE(Stage().IsPaused) << "and P pauses it";
}

TEST_F(StageManagerTest, EaterSizeNeverShrinksWithinARound) {
    LoadAndPrepare();
    EXPECT_FALSE(Stage().UpdateHobbrinSize(200)) << "not during the title";
    Stage().StartGame();
    EXPECT_TRUE(Stage().UpdateHobbrinSize(200));
    // A smaller size is refused, while repeating the current one is accepted. The stored size
    // therefore never falls below 200 here.
    EXPECT_FALSE(Stage().UpdateHobbrinSize(150));
    EXPECT_TRUE(Stage().UpdateHobbrinSize(200));
    EXPECT_EQ(Stage().HobbrinSize, 200);
    EXPECT_EQ(game::DataManager::GetArchievementProgress(A::DownTheHatch).CurrentProgress, 200);
    EXPECT_EQ(game::DataManager::GetArchievementProgress(A::MoreMoreMoreMore).CurrentProgress, 200);
    Stage().EndGame();
    Stage().StartGame();
    // Starting a round resets the candies to 20 but leaves this value alone.
    EXPECT_EQ(Stage().HobbrinSize, 200) << "a new round keeps the size";
}

TEST_F(StageManagerTest, ASecondStageManagerComplainsAndTakesOver) {
    // The second manager comes later in the scene, so it is created last and ends up as the shared
    // instance, with the error logged on the way.
    Load(R"(, {"name": "Stage2", "components": [{"type": "StageManager"}]})");
    EXPECT_TRUE(engine::Log::Contains("StageManager already exists!"));
    EXPECT_EQ(StageManager::Instance->GetGameObject().Name, "Stage2");
}

TEST_F(StageManagerTest, SeedOverrideWinsOverTheClock) {
    std::vector<int> draws[2];
    for (auto& run : draws) {
        // Set before Load because the stage seeds the generator while it is created. No frame runs
        // before the draws, so nothing else can take numbers in between.
        StageManager::SeedOverride = 4242u;
        Load();
        for (int i = 0; i < 8; ++i) {
            run.push_back(engine::Random::Range(0, 1000000));
        }
    }
    EXPECT_EQ(draws[0], draws[1]);
}

TEST_F(StageManagerTest, ToTitlePlaysAgainAtNormalSpeed) {
    LoadAndPrepare();
    Stage().StartGame();
    // Pausing first sets the speed to zero, so the checks show that going to the title lifts the
    // pause as well.
    Stage().PauseGame(true);
    Stage().FindMethod("ToTitle")();
    EXPECT_EQ(Scale(), 1.0f);
    EXPECT_FALSE(Stage().IsPaused);
    // This method is looked up but not called. A name that does not exist gives an empty result
    // that tests as false.
    EXPECT_TRUE(Stage().FindMethod("QuitGame"));
    EXPECT_FALSE(Stage().FindMethod("NoSuchMethod"));
}

} // namespace
