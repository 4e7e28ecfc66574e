#pragma once
// The two music loops. Each is rendered into a buffer of exactly its loop length; note tails and
// echoes that run past the end wrap round to the start, so the loop joins without a seam.

#include "tools/synth/Dsp.h"

namespace synth {

Buffer TitleLoop(); // slow music-box waltz in A minor, 24 s
Buffer StageLoop(); // 128 bpm E minor: bass, lead, drums, 30 s

} // namespace synth
