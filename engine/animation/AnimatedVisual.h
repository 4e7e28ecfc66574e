#pragma once
// What a drawable component offers to animations: a tint colour and, for sprites,
// a frame by name. Sprite renderers, text labels and UI images implement it, so the
// Animator can drive them without knowing them.

#include "engine/math/Color.h"

#include <cstdint>
#include <string_view>

namespace engine {

class AnimatedVisual {
public:
    virtual ~AnimatedVisual() = default;
    virtual Color GetAnimatedColor() const = 0;
    virtual void SetAnimatedColor(const Color& color) = 0;
    // The colour itself, for a visual whose Get and SetAnimatedColor only read and write it (and
    // cannot be overridden to do more): the Animator, which writes a channel every frame, then
    // writes it there. nullptr: go through Get and SetAnimatedColor.
    virtual Color* AnimatedColorField() { return nullptr; }
    // False when the visual has no frame of that name (the Animator logs it once).
    virtual bool SetAnimatedFrame(std::string_view) { return false; }
    // Names the frame state a successful SetAnimatedFrame left behind: while the answer stays
    // the one given right after it, asking for that frame again would change nothing, so the
    // Animator, which asks every frame, can leave it. 0 means "cannot tell: ask".
    virtual std::uint64_t AnimatedFrameState() const { return 0; }
};

} // namespace engine
