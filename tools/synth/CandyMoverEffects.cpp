/*
 * Renders four one-shot sounds: three sample by sample from oscillators, filters and envelopes,
 * and GiftChime by mixing notes from Bell. The gains inside a function only balance its layers,
 * because Normalize sets the final peak. FadeEdges runs after it and can only lower samples, so
 * that peak is not exceeded.
 */
#include "tools/synth/CandyMoverEffects.h"

#include "tools/synth/Effects.h"

namespace synth {

Buffer EatChomp() {
    Buffer out(Frames(0.38));
    Noise noise(0xC40Du);
    BandPass crunch;
    Phasor jaw;
    Phasor gulp;
    const double bites[] = {0.0, 0.11};
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / SAMPLE_RATE;
        float s = 0.0f;
        // Bites: a burst of filtered noise over a low thump of the jaw closing.
        for (double at : bites) {
            double local = t - at;
            if (local >= 0.0) {
                s += crunch.Process(noise.Next(), 1400.0, 2.0) * AttackDecay(local, 0.002, 0.025);
                s += 0.8f * Sine(jaw.Step(Glide(180.0, 90.0, local / 0.05))) *
                     AttackDecay(local, 0.002, 0.04);
            }
        }
        // Gulp: a sine bending down, like a swallow.
        double since = t - 0.22;
        // The phasor is not stepped before 0.22 s, so the gulp begins at phase zero. Its pitch
        // reaches 160 Hz after 0.12 s and Glide holds it there.
        if (since >= 0.0) {
            s += 0.7f * Sine(gulp.Step(Glide(420.0, 160.0, since / 0.12))) *
                 AttackDecay(since, 0.01, 0.05);
        }
        out[i] = s;
    }
    Normalize(out, 0.8f);
    FadeEdges(out);
    return out;
}

Buffer MouseSqueak() {
    Buffer out(Frames(0.5));
    Phasor voice;
    Phasor vibrato;
    const double starts[] = {0.0, 0.14, 0.3};
    const double pitches[] = {2600.0, 3000.0, 2800.0};
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / SAMPLE_RATE;
        float s = 0.0f;
        for (int k = 0; k < 3; ++k) {
            double local = t - starts[k];
            // Squeaks last 0.12 s and start at least 0.14 s apart, so at most one of them steps
            // the shared phasors in a sample.
            if (local < 0.0 || local > 0.12) {
                continue;
            }
            double wob = 1.0 + 0.04 * Sine(vibrato.Step(38.0));
            // The middle squeak climbs from 3000 * 0.8 = 2400 Hz to 3450 Hz in 60 ms and then
            // holds, with the vibrato moving it 4 percent either way.
            double hz = pitches[k] * Glide(0.8, 1.15, local / 0.06) * wob;
            const double phase = voice.Step(hz);
            s += (0.8f * Sine(phase) + 0.2f * Triangle(phase)) * AttackDecay(local, 0.006, 0.035);
        }
        out[i] = s;
    }
    Normalize(out, 0.7f);
    FadeEdges(out);
    return out;
}

Buffer WebThrow() {
    Buffer out(Frames(0.42));
    Noise noise(0x5EB0u);
    BandPass swish;
    Phasor twang;
    LowPass soften;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / SAMPLE_RATE;
        // The throw: noise through a band sweeping down fast.
        double sweep = Glide(5200.0, 700.0, t / 0.25);
        float air = swish.Process(noise.Next(), sweep, 3.0) * AttackDecay(t, 0.015, 0.09);
        // The strand: a plucked, slightly sticky tone.
        double hz = 330.0 * Glide(1.25, 1.0, t / 0.05);
        // The twang starts sharp, at 412.5 Hz, and settles to 330 Hz within 50 ms.
        float strand = soften.Process(Saw(twang.Step(hz)), 1200.0) * AttackDecay(t, 0.003, 0.12);
        out[i] = 0.9f * air + 0.5f * strand;
    }
    Normalize(out, 0.75f);
    FadeEdges(out);
    return out;
}

Buffer GiftChime() {
    Buffer out(Frames(1.1));
    // A rising major arpeggio that rings on: something good has appeared.
    const double notes[] = {84, 88, 91, 96};
    for (int n = 0; n < 4; ++n) {
        // The last bell starts at 0.21 s and rings 0.8 s, so it ends inside the 1.1 s buffer and
        // MixAt cuts nothing off.
        MixAt(out, Bell(MidiToHz(notes[n]), 0.8, 1.2), Frames(0.07 * n), 0.5f);
    }
    Normalize(out, 0.7f);
    FadeEdges(out, 0.01);
    return out;
}

} // namespace synth
