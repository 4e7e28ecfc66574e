#pragma once
// The sounds of the street's characters with a twist and their props.

#include "tools/synth/Dsp.h"

namespace synth {

Buffer HonkHorn();   // a clown's bulb horn: a squeezed, nasal double honk
Buffer StarFall();   // a twinkling whistle that falls in pitch
Buffer CannonBuy();  // candies poured into a tin and a little "ka-ching"
Buffer CannonFire(); // a deep boom with a crack and rolling smoke
Buffer CannonHit();  // a thump on the target and a burst of sparkles

} // namespace synth
