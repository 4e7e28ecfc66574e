/*
 * Plays one music source at a time, the first for the title and the second for the stage, and
 * bends the stage music's pitch. Reversal and slowing each have their own factor and ramp routine,
 * and ApplyStagePitch multiplies the two, so both effects can run at once. Awake has to collect
 * the sources before anything can play.
 */
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/presentation/SoundManager.h"

#include <algorithm>

namespace game {

engine::Handle<BGMManager> BGMManager::Instance;

void BGMManager::Awake() {
    // A second manager removes itself, unless the first is already being destroyed; then the new
    // one takes over.
    if (Instance && Instance.Get() != this && !Instance->GetGameObject().IsDestroying()) {
        engine::Destroy(GetGameObject());
        return;
    }
    Instance.Reset(this);
    _audioSources.clear();
    for (engine::AudioSource* source : GetGameObject().GetComponents<engine::AudioSource>()) {
        _audioSources.emplace_back(source);
    }
    if (_audioSources.size() < 2) {
        engine::Log::Error("BGMManager: needs a title and a stage music source, found " +
                           std::to_string(_audioSources.size()));
    }
}

engine::AudioSource* BGMManager::SourceAt(size_t index) const {
    return index < _audioSources.size() ? _audioSources[index].Get() : nullptr;
}

// Stops every source before looking up the wanted one, so an index without a source leaves silence
// and a logged error.
void BGMManager::PlayOnly(size_t index) {
    for (const auto& source : _audioSources) {
        if (source) {
            source->Stop();
        }
    }
    if (engine::AudioSource* source = SourceAt(index)) {
        source->Play();
    } else {
        engine::Log::Error("BGMManager: no music source " + std::to_string(index) + " to play");
    }
}

void BGMManager::PlayTitleBGM() {
    PlayOnly(0);
}

void BGMManager::PlayStageBGM() {
    PlayOnly(1);
}

void BGMManager::SetReversed(bool bReverse) {
    // Asking again for the current state must not restart a ramp under way.
    if (bReverse == _isReversed) {
        return;
    }
    _isReversed = bReverse;
    // Two ramps would both write _pitch. The new one starts from whatever value the stopped one
    // had reached.
    StopRoutine(_pitchRamp);
    _pitchRamp = StartRoutine(E_ChangePitch(bReverse ? -1.0f : 1.0f));
}

void BGMManager::SetSlowed(bool bSlow) {
    if (bSlow == _isSlowedDown) {
        return;
    }
    _isSlowedDown = bSlow;
    StopRoutine(_slowRamp);
    _slowRamp = StartRoutine(E_ChangeSlowMultiplier(bSlow ? SLOW_MULTIPLIER : 1.0f));
}

void BGMManager::ApplyStagePitch() {
    if (engine::AudioSource* stage = StageSource()) {
        // A pitch of -1 with a slow factor of 0.5, for example, plays at -0.5: backwards and
        // slowed.
        stage->SetPitch(_pitch * _slowMultiplier);
    }
}

// The step uses the elapsed seconds themselves as the blend, so a half-second ramp
// covers about half the way and jumps the rest at its end.
engine::Routine BGMManager::E_ChangePitch(float targetPitch) {
    const float start = _pitch;
    float progress = 0.0f;
    do {
        // Going from 1 to -1, after 0.25 seconds the pitch is 1 + 0.25 * -2 = 0.5.
        _pitch = start + std::clamp(progress, 0.0f, 1.0f) * (targetPitch - start);
        ApplyStagePitch();
        co_await engine::NextFrame{};
        progress += engine::Time::DeltaTime();
    } while (progress < RAMP_DURATION);
    _pitch = targetPitch;
    ApplyStagePitch();
}

// Works as E_ChangePitch does, but writes only the slow factor, so neither ramp disturbs the
// other.
engine::Routine BGMManager::E_ChangeSlowMultiplier(float targetSlowMultiplier) {
    const float start = _slowMultiplier;
    float progress = 0.0f;
    do {
        _slowMultiplier = start + std::clamp(progress, 0.0f, 1.0f) * (targetSlowMultiplier - start);
        ApplyStagePitch();
        co_await engine::NextFrame{};
        progress += engine::Time::DeltaTime();
    } while (progress < RAMP_DURATION);
    _slowMultiplier = targetSlowMultiplier;
    ApplyStagePitch();
}

} // namespace game
