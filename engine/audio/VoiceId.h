#pragma once
// Names one play of a clip. A slot is reused by later plays; the generation tells them apart, so
// an old id never controls a newer sound.

#include <cstdint>

namespace engine {

struct VoiceId {
    std::uint32_t Slot = 0;
    std::uint32_t Generation = 0; // 0: no voice (a play that could not start)

    bool IsValid() const { return Generation != 0; }
    bool operator==(const VoiceId&) const = default;
};

} // namespace engine
