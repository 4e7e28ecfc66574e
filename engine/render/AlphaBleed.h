#pragma once
// PNGs keep straight alpha, and fully transparent pixels usually hold black. A filtering
// sampler mixes that black into the edge of a sprite and draws a dark halo. Giving every
// transparent pixel next to a visible one the average colour of its visible neighbours
// (alpha stays 0) removes the halo without changing what is drawn anywhere else.

#include "engine/render/Image.h"

namespace engine {

void BleedTransparentEdges(Image& image);

} // namespace engine
