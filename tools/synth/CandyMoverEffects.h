#pragma once
// The sounds of the candy movers: the eaters' chomp, the mice's squeak, the web's throw
// and the gift's chime.

#include "tools/synth/Dsp.h"

namespace synth {

Buffer EatChomp();    // two quick wet bites and a gulp
Buffer MouseSqueak(); // three tiny rising squeaks, one per mouse
Buffer WebThrow();    // a sticky whip: a fast noise swish with a twang under it
Buffer GiftChime();   // a rising sparkle of bells for the special candy

} // namespace synth
