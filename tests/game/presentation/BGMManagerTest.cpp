/*
 * Checks which music track plays and how the stage track's pitch bends when the game reverses or
 * slows it. SetUp loads the audio scene and puts one manager from the game's template into
 * `music`. The tests then change its state by calls, step the engine, and read the result back
 * from the title and stage sources. Pitch changes take time, so ramp tests use frames of exactly
 * 1/64 s and can name the frame on which a ramp ends.
 */
#include "PresentationFixture.h"

#include "engine/audio/AudioSource.h"
#include "game/presentation/SoundManager.h"
#include "game/round/StageLinks.h"

#include <vector>

using namespace engine;
using game::BGMManager;

namespace {

class BGMManagerTest : public presentation_test::PresentationFixture {
protected:
    void SetUp() override {
        // The base step must come first: it adds the audio system and registers the component
        // types that the template is built from.
        PresentationFixture::SetUp();
        LoadAudioScene();
        music = InstantiateTemplate("BGMManager").GetComponent<BGMManager>();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use `music`
        // and its stage source without checking them again.
        ASSERT_NE(music, nullptr);
        ASSERT_NE(music->StageSource(), nullptr);
    }
    float StagePitch() const { return music->StageSource()->GetPitch(); }
    // The stage pitch after each of the next frames.
    std::vector<float> TracePitch(int frames) {
        // The sample is taken after the step, so trace[i] is the pitch after i + 1 frames:
        // trace[31] belongs to frame 32, at 32/64 = 0.5 s.
        std::vector<float> trace;
        for (int i = 0; i < frames; ++i) {
            Step(1, EXACT_FRAME);
            trace.push_back(StagePitch());
        }
        return trace;
    }

    BGMManager* music = nullptr;
};

TEST_F(BGMManagerTest, TheTitleMusicBeginsWithTheSceneAndThePlaysSwitchTracks) {
    EXPECT_EQ(BGMManager::Instance.Get(), music);
    AudioSource* title = music->TitleSource();
    AudioSource* stage = music->StageSource();
    EXPECT_EQ(title->Output, AudioSource::EOutput::Music);
    EXPECT_TRUE(title->Loop && stage->Loop);
    EXPECT_TRUE(title->IsPlaying());
    EXPECT_FALSE(stage->IsPlaying());

    music->PlayStageBGM();
    EXPECT_FALSE(title->IsPlaying());
    EXPECT_TRUE(stage->IsPlaying());
    EXPECT_GT(Peak(Listen(4800)), 0.0f);

    audio->Mixer().SetFloat("BGMVolume", -80.0f);
    // The comparison with 0 is exact, so at -80 the group has to be cut off entirely, not just
    // made very quiet.
    EXPECT_EQ(Peak(Listen(4800)), 0.0f) << "music goes through the music group";
    audio->Mixer().SetFloat("BGMVolume", 0.0f);

    music->PlayTitleBGM();
    EXPECT_TRUE(title->IsPlaying());
    EXPECT_FALSE(stage->IsPlaying());
}

TEST_F(BGMManagerTest, AReversalRampUsesElapsedSecondsThenJumpsToTheEnd) {
    music->SetReversed(true);
    EXPECT_FLOAT_EQ(StagePitch(), 1.0f) << "the first step sets the starting pitch";
    const std::vector<float> trace = TracePitch(40);
    // After k frames of 1/64 s the pitch is 1 - 2k/64 while k/64 < 0.5, then -1.
    EXPECT_FLOAT_EQ(trace[0], 1.0f - 2.0f / 64.0f);
    // Index 30 is frame 31, the last one before 0.5 s: 1 - 62/64 = 0.03125. The next frame leaves
    // the line and lands on -1.
    EXPECT_FLOAT_EQ(trace[30], 1.0f - 2.0f * 31.0f / 64.0f);
    EXPECT_NEAR(trace[30], 0.0f, 0.05f) << "about 0 near 0.5 s";
    EXPECT_FLOAT_EQ(trace[31], -1.0f) << "jumps to the target once 0.5 s have passed";
    EXPECT_FLOAT_EQ(trace[39], -1.0f);
}

TEST_F(BGMManagerTest, RepeatingAStateStartsNoSecondRamp) {
    music->SetReversed(true);
    Step(10, EXACT_FRAME);
    // Ten frames in, the pitch is 1 - 20/64 = 0.6875, well away from both ends, so a restart would
    // show at once.
    const float midway = StagePitch();
    music->SetReversed(true);
    EXPECT_FLOAT_EQ(StagePitch(), midway) << "a restarted ramp would reset to its start";
    const std::vector<float> trace = TracePitch(22);
    // The 10 frames already taken count towards the ramp: trace[20] is frame 31 and trace[21] is
    // frame 32, where it ends.
    EXPECT_FLOAT_EQ(trace[20], 1.0f - 2.0f * 31.0f / 64.0f);
    EXPECT_FLOAT_EQ(trace[21], -1.0f) << "the first ramp ends on its own schedule";
}

TEST_F(BGMManagerTest, SlowingAndReversingCombineIntoTheStagePitch) {
    struct Case {
        bool bReverse;
        bool bSlow;
        float pitch;
    };
    // The sign comes from reversing and the size from slowing, 0.4 or 1. The rows share one
    // manager, so each starts from the state the row before left; the fourth changes both settings
    // within one frame.
    const std::vector<Case> sequence = {
        {true, false, -1.0f}, {true, true, -0.4f},  {true, false, -1.0f},
        {false, true, 0.4f},  {false, false, 1.0f},
    };
    for (const Case& c : sequence) {
        music->SetReversed(c.bReverse);
        music->SetSlowed(c.bSlow);
        // 40 frames are 0.625 s, enough for a 0.5 s ramp to finish.
        Step(40, EXACT_FRAME);
        EXPECT_FLOAT_EQ(StagePitch(), c.pitch) << c.bReverse << c.bSlow;
    }
    EXPECT_FLOAT_EQ(music->TitleSource()->GetPitch(), 1.0f) << "the title music is never bent";
}

TEST_F(BGMManagerTest, ReversingBothWaysAtOnceLeavesNoStaleRamp) {
    music->SetReversed(true);
    // No frame passes between the two calls, so the first ramp has had no time to move the pitch
    // when the second call replaces it.
    music->SetReversed(false);
    Step(40, EXACT_FRAME);
    EXPECT_FLOAT_EQ(StagePitch(), 1.0f);

    music->SetReversed(true);
    Step(10, EXACT_FRAME);
    music->SetReversed(false);
    EXPECT_EQ(Eng().Routines().RunningCount(), 1u) << "the abandoned ramp is stopped";
    // 80 frames are 1.25 s, past the moment when the abandoned ramp would have jumped to -1, so a
    // leftover routine would be caught here.
    for (float pitch : TracePitch(80)) {
        EXPECT_LE(std::abs(pitch), 1.0f);
        EXPECT_GT(pitch, 0.0f) << "the abandoned ramp towards -1 must not drive the pitch";
    }
    EXPECT_FLOAT_EQ(StagePitch(), 1.0f);
}

TEST_F(BGMManagerTest, RampsStandStillWhilePaused) {
    music->SetSlowed(true);
    Step(8, EXACT_FRAME);
    const float paused = StagePitch();
    Time::SetTimeScale(0.0f);
    // These 60 frames would last 0.94 s at normal speed, longer than a ramp, so one that ignored
    // the time scale would have finished here.
    Step(60, EXACT_FRAME);
    EXPECT_FLOAT_EQ(StagePitch(), paused);
    Time::SetTimeScale(1.0f);
    Step(40, EXACT_FRAME);
    EXPECT_FLOAT_EQ(StagePitch(), 0.4f);
}

TEST_F(BGMManagerTest, TitleMusicWhileReversedPlaysAtNormalPitch) {
    music->PlayStageBGM();
    music->SetReversed(true);
    Step(40, EXACT_FRAME);
    music->PlayTitleBGM();
    EXPECT_FLOAT_EQ(music->TitleSource()->GetPitch(), 1.0f);
    EXPECT_TRUE(music->TitleSource()->IsPlaying());
    EXPECT_FLOAT_EQ(StagePitch(), -1.0f)
        << "the stage source keeps its pitch until the next change";
}

TEST_F(BGMManagerTest, ASecondManagerDestroysItsOwnObjectAndAMissingTrackIsLogged) {
    GameObject& second = InstantiateTemplate("BGMManager");
    // The duplicate is marked for destruction during instantiation, before any frame runs; the
    // Step below lets the removal take place.
    EXPECT_TRUE(second.IsDestroying());
    EXPECT_EQ(BGMManager::Instance.Get(), music);
    Step();

    LoadSceneText(R"({"objects": [{"name": "Lonely", "components": [
        {"type": "AudioSource"}, {"type": "BGMManager"}]}]})");
    BGMManager* lonely = GetScene().Find("Lonely")->GetComponent<BGMManager>();
    EXPECT_EQ(BGMManager::Instance.Get(), lonely) << "a new scene's manager takes over";
    // The object has a single AudioSource, which leaves the manager without source 1. The calls
    // after this must log that and carry on.
    EXPECT_TRUE(Log::Contains("found 1"));
    lonely->PlayStageBGM();
    lonely->SetReversed(true);
    Step(40, EXACT_FRAME);
    EXPECT_TRUE(Log::Contains("no music source 1"));
}

TEST_F(BGMManagerTest, TheStageReachesTheMusicAndEffectsThroughItsLinks) {
    GameObject& effects = InstantiateTemplate("SoundManager");
    game::StageLinks& links = game::StageLinks::Current();
    // The links are filled in by the two managers, so both have to exist before this check.
    ASSERT_TRUE(links.PlayStageBGM && links.PlayTitleBGM && links.PlaySound && links.SetSFXMute);
    links.PlayStageBGM();
    EXPECT_TRUE(music->StageSource()->IsPlaying());
    links.PlayTitleBGM();
    EXPECT_TRUE(music->TitleSource()->IsPlaying());

    links.SetSFXMute(true);
    float level = 0.0f;
    audio->Mixer().GetFloat("SFXVolume", level);
    EXPECT_EQ(level, -80.0f);
    links.SetSFXMute(false);
    links.PlaySound(game::Sound::ESound::Result, 1.0f);
    EXPECT_TRUE(effects.GetComponent<game::SoundManager>()
                    ->SourceOf(game::Sound::ESound::Result)
                    ->IsPlaying());

    Destroy(effects);
    Destroy(music->GetGameObject());
    // Once this frame has removed both objects, the links can still be called but must not reach
    // the destroyed managers.
    Step();
    links.PlaySound(game::Sound::ESound::Candy, 1.0f); // no managers left: nothing happens
    links.PlayTitleBGM();
}

} // namespace
