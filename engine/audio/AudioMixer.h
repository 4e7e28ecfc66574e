#pragma once
// The mixer's groups and their volumes. Effects and music each have a group routed into Master,
// so settings can turn either down, or silence everything, without touching the voices.
// Volumes are written by the game thread and read by the audio thread through atomics: no locks.

#include <array>
#include <atomic>
#include <string_view>

namespace engine {

class AudioMixer {
public:
    enum class Group { Master, Sfx, Music };
    static constexpr int GROUP_COUNT = 3;

    // At or below this level a group is exact silence (gain 0), not merely very quiet.
    static constexpr float SILENCE_DB = -80.0f;
    static constexpr float MAX_DB = 20.0f;

    AudioMixer();

    // Levels are clamped to [SILENCE_DB, MAX_DB]; reading back gives the clamped level.
    void SetVolumeDb(Group group, float db);
    float GetVolumeDb(Group group) const;

    // Parameters by name as settings files and menus store them: "MasterVolume", "SFXVolume",
    // "BGMVolume", all in decibels. An unknown name changes nothing and returns false.
    bool SetFloat(std::string_view name, float db);
    bool GetFloat(std::string_view name, float& out) const;

    // Linear gain of a voice routed to the group, including Master's own level.
    float EffectiveGain(Group group) const;

    static float DbToGain(float db);

private:
    std::array<std::atomic<float>, GROUP_COUNT> _db;
};

} // namespace engine
