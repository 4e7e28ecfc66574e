/*
 * Makes the presentation components known to the engine's registry under the names scenes use and,
 * in the same step, fills the StageLinks entries that lead to sounds, music and camera. Each link
 * looks up its Instance when it is called, not when it is set, so the links can be filled before
 * any scene exists and follow whichever manager is current later.
 */
#include "engine/core/ComponentRegistry.h"
#include "game/GameModule.h"
#include "game/presentation/CameraController.h"
#include "game/presentation/HowToPlay.h"
#include "game/presentation/SoundManager.h"
#include "game/presentation/SpeechBubble.h"
#include "game/round/StageLinks.h"

namespace game {

namespace {

// The stage manager plays sounds and music through these; with no manager in the
// scene the calls do nothing.
void LinkStage() {
    // This has to stay a reference to the shared table: filling a copy would leave the stage
    // manager with empty entries, which it skips silently.
    StageLinks& links = StageLinks::Current();
    // A std::function carries no default arguments, so the 1.0 default of SoundManager::PlaySound
    // does not reach callers of this link; they pass the pitch themselves.
    links.PlaySound = [](Sound::ESound eSound, float pitch) {
        if (SoundManager::Instance) {
            SoundManager::Instance->PlaySound(eSound, pitch);
        }
    };
    links.SetSFXMute = [](bool bMute) {
        if (SoundManager::Instance) {
            SoundManager::Instance->SetSFXMute(bMute);
        }
    };
    links.PlayStageBGM = [] {
        if (BGMManager::Instance) {
            BGMManager::Instance->PlayStageBGM();
        }
    };
    links.PlayTitleBGM = [] {
        if (BGMManager::Instance) {
            BGMManager::Instance->PlayTitleBGM();
        }
    };
    links.SetBGMSlowed = [](bool bSlow) {
        if (BGMManager::Instance) {
            BGMManager::Instance->SetSlowed(bSlow);
        }
    };
    links.SetBGMReversed = [](bool bReverse) {
        if (BGMManager::Instance) {
            BGMManager::Instance->SetReversed(bReverse);
        }
    };
    links.FlipCamera = [](float duration) {
        if (CameraController::Instance) {
            CameraController::Instance->FlipHorizontally(duration);
        }
    };
}

} // namespace

// Registers the components of this room so scenes can name them.
void RegisterPresentationComponents() {
    auto& registry = engine::ComponentRegistry::Global();
    registry.Register<SoundManager>("SoundManager");
    registry.Register<BGMManager>("BGMManager");
    registry.Register<CameraController>("CameraController");
    registry.Register<Parallax>("Parallax");
    registry.Register<SpeechBubble>("SpeechBubble");
    registry.Register<HowToPlay>("HowToPlay");
    LinkStage();
}

} // namespace game
