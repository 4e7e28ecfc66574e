/*
 * Keeps one decibel level per group and turns it, together with Master's, into the linear gain the
 * renderer applies to a voice. Access by name resolves to a group and then takes the same path,
 * clamping included. Each level stands alone and announces no other data, so relaxed atomics are
 * enough.
 */
#include "engine/audio/AudioMixer.h"

#include <cmath>
#include <optional>

namespace engine {
namespace {

std::size_t Index(AudioMixer::Group group) {
    return static_cast<std::size_t>(group);
}

std::optional<AudioMixer::Group> GroupOfParameter(std::string_view name) {
    if (name == "MasterVolume") {
        return AudioMixer::Group::Master;
    }
    if (name == "SFXVolume") {
        return AudioMixer::Group::Sfx;
    }
    if (name == "BGMVolume") {
        return AudioMixer::Group::Music;
    }
    return std::nullopt;
}

} // namespace

AudioMixer::AudioMixer() {
    // 0 dB is a gain of 1, so groups start out changing nothing.
    for (auto& db : _db) {
        db.store(0.0f, std::memory_order_relaxed);
    }
}

void AudioMixer::SetVolumeDb(Group group, float db) {
    // NaN fails both comparisons below and would pass through the clamp, so it is turned into
    // silence first.
    if (std::isnan(db)) {
        db = SILENCE_DB;
    }
    float clamped = db < SILENCE_DB ? SILENCE_DB : (db > MAX_DB ? MAX_DB : db);
    _db[Index(group)].store(clamped, std::memory_order_relaxed);
}

float AudioMixer::GetVolumeDb(Group group) const {
    return _db[Index(group)].load(std::memory_order_relaxed);
}

bool AudioMixer::SetFloat(std::string_view name, float db) {
    std::optional<Group> group = GroupOfParameter(name);
    if (!group) {
        return false;
    }
    SetVolumeDb(*group, db);
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& out) const {
    std::optional<Group> group = GroupOfParameter(name);
    if (!group) {
        return false;
    }
    out = GetVolumeDb(*group);
    return true;
}

float AudioMixer::EffectiveGain(Group group) const {
    float gain = DbToGain(GetVolumeDb(group));
    // Master is not multiplied by itself. With Sfx and Master both at -20 dB, an Sfx voice gets
    // 0.1 * 0.1 = 0.01.
    if (group != Group::Master) {
        gain *= DbToGain(GetVolumeDb(Group::Master));
    }
    return gain;
}

float AudioMixer::DbToGain(float db) {
    // The formula would still give 0.0001 at -80 dB, so silence needs its own case.
    if (db <= SILENCE_DB) {
        return 0.0f;
    }
    return std::pow(10.0f, db / 20.0f);
}

} // namespace engine
