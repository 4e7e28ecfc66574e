#pragma once
// How the stage manager reaches what other parts of the game own: the sound effects,
// the music, the camera and the player's control switch and dizziness. The owners fill these in
// when they register their components (SoundManager::Instance, BGMManager::Instance, the player's
// SetCanBeControlled); an empty entry is skipped, so a stage also runs without them, as in tests.
// This keeps the round free of their code at link time.

#include "game/presentation/Sound.h"

#include <functional>

namespace game {

class PlayerController;

struct StageLinks {
    std::function<void(Sound::ESound eSound, float pitch)> PlaySound;
    std::function<void(bool bMute)> SetSFXMute;
    std::function<void()> PlayStageBGM;
    std::function<void()> PlayTitleBGM;
    std::function<void(PlayerController& player, bool bValue)> SetCanBeControlled;
    // The world effects: the stage music slowed or backwards, the picture mirrored for
    // a while, the player dizzy for a while.
    std::function<void(bool bSlow)> SetBGMSlowed;
    std::function<void(bool bReverse)> SetBGMReversed;
    std::function<void(float duration)> FlipCamera;
    std::function<void(PlayerController& player, float duration)> MakeDizzy;

    // The one table the game uses.
    static StageLinks& Current();
};

} // namespace game
