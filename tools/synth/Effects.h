#pragma once
// The game's sound effects, each a short mono buffer designed from oscillators and noise.

#include "tools/synth/Dsp.h"

namespace synth {

Buffer CandyBlip();    // bright two-step pickup chime
Buffer SurprisePop();  // pop, whoosh and a hollow "boo"
Buffer HideRustle();   // crackle of leaves being pushed aside
Buffer DamageThud();   // body thud under a falling tone
Buffer ClockTick();    // short woody knock
Buffer HitWebBoing();  // sticky stretch that snaps into a wobbling boing
Buffer ResultJingle(); // short bell arpeggio for the end of a round

// A struck-bell/music-box note: a few partials that die away at different speeds.
Buffer Bell(double hz, double seconds, double brightness = 1.0);

} // namespace synth
