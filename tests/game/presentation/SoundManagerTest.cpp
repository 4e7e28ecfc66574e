/*
 * Checks the sound manager, which turns table rows into one audio source per sound and plays them
 * through the effects group. MakeManager builds a scene around rows written in the test, while the
 * template brings the game's own table. Tests then look at the sources, listen to the mixed
 * output, or search the log for the messages a bad table must leave. Muting works on the mixer's
 * SFXVolume, so those checks read the level there.
 */
#include "PresentationFixture.h"

#include "engine/audio/AudioSource.h"
#include "game/presentation/SoundManager.h"

#include <string>

using namespace engine;
using game::Sound;
using game::SoundManager;

namespace {

class SoundManagerTest : public presentation_test::PresentationFixture {
protected:
    // A sound manager object in the scene with the given table rows.
    SoundManager& MakeManager(const std::string& rows, const std::string& name = "Sounds") {
        // The rows are pasted between the brackets of the `_sounds` array, so several rows need
        // commas between them.
        LoadAudioScene(R"([{"name": ")" + name +
                       R"(", "components": [{"type": "SoundManager", "_sounds": [)" + rows +
                       "]}]}]");
        return *GetScene().Find(name)->GetComponent<SoundManager>();
    }
};

TEST_F(SoundManagerTest, TheShippedTableHasOneEffectSourcePerSound) {
    LoadAudioScene();
    GameObject& object = InstantiateTemplate("SoundManager");
    SoundManager* manager = object.GetComponent<SoundManager>();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(SoundManager::Instance.Get(), manager);
    // One source per row on the same object; a skipped or doubled row would change the count.
    EXPECT_EQ(object.GetComponents<AudioSource>().size(), 7u);
    for (int i = 0; i < Sound::SOUND_COUNT; ++i) {
        AudioSource* source = manager->SourceOf(static_cast<Sound::ESound>(i));
        ASSERT_NE(source, nullptr) << Sound::SOUND_NAMES[i];
        EXPECT_TRUE(source->Clip) << Sound::SOUND_NAMES[i];
        EXPECT_EQ(source->Output, AudioSource::EOutput::SoundEffects);
        EXPECT_FALSE(source->Loop);
    }
    // The messages carry the manager's name, so none in the log means the table loaded without a
    // complaint.
    EXPECT_FALSE(Log::Contains("SoundManager"));
}

TEST_F(SoundManagerTest, RowsSetTheirSourceAndPlaySoundReplacesThePitchAndOverlaps) {
    // A row may name its sound by text or by number: 3 stands for Damage. That row leaves out
    // volume, pitch and pan to show the defaults.
    SoundManager& manager = MakeManager(
        R"({"Name": "Hide", "AudioClip": "sounds/hide.wav", "Volume": 0.25, "Pitch": 1.5,
            "panStereo": -0.5},
           {"Name": 3, "AudioClip": "sounds/damage.wav"})");
    AudioSource* hide = manager.SourceOf(Sound::ESound::Hide);
    AudioSource* damage = manager.SourceOf(Sound::ESound::Damage);
    ASSERT_TRUE(hide && damage);
    EXPECT_FLOAT_EQ(hide->GetVolume(), 0.25f);
    EXPECT_FLOAT_EQ(hide->GetPitch(), 1.5f);
    EXPECT_FLOAT_EQ(hide->GetPanStereo(), -0.5f);
    EXPECT_FLOAT_EQ(damage->GetVolume(), 0.5f) << "row defaults";
    EXPECT_FLOAT_EQ(damage->GetPitch(), 1.0f);

    // Nothing may sound before the first call, so the sources must not start by themselves when
    // the scene loads.
    EXPECT_EQ(Peak(Listen(256)), 0.0f);
    manager.PlaySound(Sound::ESound::Hide);
    EXPECT_FLOAT_EQ(hide->GetPitch(), 1.0f) << "the call's pitch replaces the table's";
    const float once = Peak(Listen(2048));
    EXPECT_GT(once, 0.0f);

    manager.PlaySound(Sound::ESound::Damage, 0.8f);
    manager.PlaySound(Sound::ESound::Damage, 0.8f);
    EXPECT_FLOAT_EQ(damage->GetPitch(), 0.8f);
    // The three are the Hide from above, still sounding after 2048 frames, and the two Damage
    // calls; a second call does not cut off the first.
    EXPECT_EQ(audio->Engine().PlayingCount(), 3u) << "one-shots of one sound overlap";
    EXPECT_FALSE(Log::Contains("SoundManager"));
}

TEST_F(SoundManagerTest, ConfigurationErrorsAreLoggedAndNeverCrash) {
    // The second Candy row must be dropped without adding a source, which is why two remain for
    // three rows. The Result row breaks all three ranges at once: volume 1.5 becomes 1, pitch 0
    // becomes 0.1, and pan -2 becomes -1.
    SoundManager& manager = MakeManager(
        R"({"Name": "Candy", "AudioClip": "sounds/candy.wav", "Volume": 0.3},
           {"Name": "Candy", "AudioClip": "sounds/result.wav", "Volume": 0.9},
           {"Name": "Result", "AudioClip": "sounds/result.wav", "Volume": 1.5, "Pitch": 0,
            "panStereo": -2})");
    EXPECT_TRUE(Log::Contains("Candy twice"));
    EXPECT_EQ(manager.GetGameObject().GetComponents<AudioSource>().size(), 2u);
    ASSERT_NE(manager.SourceOf(Sound::ESound::Candy), nullptr);
    EXPECT_FLOAT_EQ(manager.SourceOf(Sound::ESound::Candy)->GetVolume(), 0.3f)
        << "the first row of a name stays";
    AudioSource* result = manager.SourceOf(Sound::ESound::Result);
    ASSERT_NE(result, nullptr) << "later rows still load";
    EXPECT_FLOAT_EQ(result->GetVolume(), 1.0f) << "values outside their range are limited";
    EXPECT_FLOAT_EQ(result->GetPitch(), 0.1f);
    EXPECT_FLOAT_EQ(result->GetPanStereo(), -1.0f);
    EXPECT_TRUE(Log::Contains("Result Pitch"));

    // HitWeb is a valid sound with no row here, while 42 lies outside the enum, so its name must
    // not be looked up in the name table. Both only log, and no voice starts.
    manager.PlaySound(Sound::ESound::HitWeb);
    EXPECT_TRUE(Log::Contains("no sound HitWeb"));
    manager.PlaySound(static_cast<Sound::ESound>(42));
    EXPECT_TRUE(Log::Contains("no sound unknown (42)"));
    EXPECT_EQ(audio->Engine().PlayingCount(), 0u);
}

TEST_F(SoundManagerTest, ASecondManagerDestroysItsOwnObject) {
    SoundManager& first = MakeManager(R"({"Name": "Candy", "AudioClip": "sounds/candy.wav"})");
    GameObject& second = InstantiateTemplate("SoundManager");
    EXPECT_EQ(SoundManager::Instance.Get(), &first);
    EXPECT_TRUE(second.IsDestroying());
    // This frame removes the duplicate. Its teardown must not clear Instance, which still belongs
    // to the first manager.
    Step();
    EXPECT_EQ(GetScene().FindObjectsOfType<SoundManager>().size(), 1u);
    EXPECT_EQ(SoundManager::Instance.Get(), &first);
}

TEST_F(SoundManagerTest, MuteSilencesEffectsAndUnmuteRestoresOnlyAnUntouchedMute) {
    SoundManager& manager = MakeManager(R"({"Name": "Candy", "AudioClip": "sounds/candy.wav"})");
    AudioMixer& mixer = audio->Mixer();
    float level = 0.0f;
    mixer.SetFloat("SFXVolume", -6.0f);

    // Muting has to remember the -6 it finds, because it overwrites that level with -80.
    manager.SetSFXMute(true);
    ASSERT_TRUE(mixer.GetFloat("SFXVolume", level));
    EXPECT_EQ(level, -80.0f);
    manager.PlaySound(Sound::ESound::Candy);
    EXPECT_EQ(Peak(Listen(2048)), 0.0f) << "muted effects are silent";

    manager.SetSFXMute(false);
    mixer.GetFloat("SFXVolume", level);
    EXPECT_EQ(level, -6.0f);
    manager.PlaySound(Sound::ESound::Candy);
    EXPECT_GT(Peak(Listen(2048)), 0.0f);

    manager.SetSFXMute(true);
    mixer.SetFloat("SFXVolume", -20.0f); // the player moved the slider meanwhile
    // The level is now -20 instead of the mute's -80, so restoring the remembered -6 would undo
    // the player's own choice.
    manager.SetSFXMute(false);
    mixer.GetFloat("SFXVolume", level);
    EXPECT_EQ(level, -20.0f) << "a level changed after the mute is kept";

    // No mute is pending any more, so a remembered level must not be applied a second time.
    manager.SetSFXMute(false);
    mixer.GetFloat("SFXVolume", level);
    EXPECT_EQ(level, -20.0f) << "unmuting without a mute changes nothing";
}

} // namespace
