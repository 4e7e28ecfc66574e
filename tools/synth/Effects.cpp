/*
 * Renders one-shot sound effects, and the Bell note that ResultJingle and other sounds are built
 * from. An effect runs its oscillators, noise and filters once per sample, shapes them with
 * envelopes measured from the start of the layer, and sums them. The effects then go through
 * Normalize and FadeEdges, while Bell is only faded, so the code that mixes it chooses the level.
 * Noise seeds are fixed, which makes every render identical.
 */
#include "tools/synth/Effects.h"

namespace synth {

// Sums four sine partials, each with its own decay. Brightness scales the upper two only, so it
// changes the strike and leaves the ringing part alone. The result is not normalised: at
// brightness 1 the levels add up to 1.65, so callers mix it with a gain and normalise the sum.
Buffer Bell(double hz, double seconds, double brightness) {
    Buffer out(Frames(seconds));
    // Tine-like partials: the fundamental rings, the inharmonic upper ones only colour the strike.
    const double ratios[] = {1.0, 2.0, 3.01, 5.43};
    const double levels[] = {1.0, 0.35, 0.18 * brightness, 0.12 * brightness};
    const double taus[] = {0.9, 0.35, 0.12, 0.05};
    Phasor phasors[4];
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / SAMPLE_RATE;
        float s = 0.0f;
        for (int p = 0; p < 4; ++p) {
            double f = hz * ratios[p];
            float wave = Sine(phasors[p].Step(f));
            // Partials at or above 21600 Hz are left out, since they come too close to the 24000
            // Hz limit of the sample rate and would fold back as false tones beyond it. The fourth
            // partial drops out for notes from about 3978 Hz.
            if (f < SAMPLE_RATE * 0.45) {
                s += wave * static_cast<float>(levels[p]) * AttackDecay(t, 0.002, taus[p]);
            }
        }
        out[i] = s;
    }
    // A bell is usually cut while it still rings: after 0.8 s the fundamental is at about 41
    // percent. Without this fade the cut would click.
    FadeEdges(out, 0.004);
    return out;
}

Buffer CandyBlip() {
    Buffer out(Frames(0.32));
    Phasor tone;
    Phasor sparkle;
    const double step = 0.07; // second note starts here
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / SAMPLE_RATE;
        bool second = t >= step;
        double hz = second ? MidiToHz(95) : MidiToHz(88); // B6 after E6
        // Time restarts at the second note so that it gets its own attack. The phasors carry on
        // through the change, so the jump from about 1319 to 1976 Hz leaves no break in phase.
        double local = second ? t - step : t;
        float env = AttackDecay(local, 0.003, second ? 0.08 : 0.03);
        double phase = tone.Step(hz);
        float body = 0.6f * Triangle(phase) + 0.25f * Square(phase, 0.25);
        // The shine has a 20 ms decay of its own and is multiplied by env as well, so it marks the
        // strike of both notes and is gone before the body.
        float shine = 0.3f * Sine(sparkle.Step(hz * 2.0)) * AttackDecay(local, 0.001, 0.02);
        out[i] = (body + shine) * env;
    }
    Normalize(out, 0.8f);
    FadeEdges(out);
    return out;
}

Buffer SurprisePop() {
    Buffer out(Frames(0.65));
    Noise noise(0xB00u);
    Phasor pop;
    Phasor voice;
    BandPass whoosh;
    BandPass formantLow;
    BandPass formantHigh;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / SAMPLE_RATE;
        // Pop: a sine dropping fast, like a cork.
        float popWave = Sine(pop.Step(Glide(520.0, 70.0, t / 0.05))) * AttackDecay(t, 0.001, 0.03);
        // Whoosh: noise through a band that sweeps up and back down.
        double sweep =
            t < 0.2 ? Glide(400.0, 3000.0, t / 0.2) : Glide(3000.0, 600.0, (t - 0.2) / 0.4);
        // Both halves of the sweep give 3000 Hz at 0.2 s, so the band moves on without a jump.
        float air = whoosh.Process(noise.Next(), sweep, 2.5) * AttackDecay(t, 0.08, 0.15);
        // "Boo": a buzzy voice sliding down, shaped by two "oo" formants.
        double pitch = Glide(180.0, 110.0, (t - 0.05) / 0.5);
        float buzz = Saw(voice.Step(pitch));
        float oo =
            formantLow.Process(buzz, 350.0, 6.0) + 0.5f * formantHigh.Process(buzz, 800.0, 8.0);
        // The voice is silent until 0.04 s and full at 0.08 s. The formant filters already run
        // from the first sample, so they are ringing when it opens.
        float booEnv = AttackDecay(t - 0.04, 0.04, 0.18);
        out[i] = 0.9f * popWave + 0.5f * air + 1.2f * oo * booEnv;
    }
    Normalize(out, 0.85f);
    FadeEdges(out);
    return out;
}

Buffer HideRustle() {
    Buffer out(Frames(0.5));
    Noise noise(0x1EAFu);
    // Leaves are many tiny crackles; their density swells and fades.
    const std::size_t grains = 70;
    for (std::size_t g = 0; g < grains; ++g) {
        // The power crowds the grains towards the beginning: a draw of 0.5 gives 0.17 s, not 0.21
        // s. The latest start plus the longest grain is 0.445 s, which still fits the buffer.
        double start = 0.42 * std::pow(noise.Uniform(0.0f, 1.0f), 1.3);
        double length = noise.Uniform(0.004f, 0.025f);
        double centre = noise.Uniform(1800.0f, 6500.0f);
        // The gain follows half a sine over the start time: 0.2 at 0 s, 1.2 at 0.225 s, then down
        // again. Parameters and grain samples come from one generator, so adding or moving a draw
        // changes all the grains after it.
        float level = noise.Uniform(0.3f, 1.0f) *
                      static_cast<float>(std::sin(TAU * 0.5 * start / 0.45) + 0.2);
        Buffer grain(Frames(length));
        BandPass band;
        for (std::size_t i = 0; i < grain.size(); ++i) {
            double t = static_cast<double>(i) / SAMPLE_RATE;
            grain[i] =
                band.Process(noise.Next(), centre, 3.0) * AttackDecay(t, 0.001, length / 3.0);
        }
        MixAt(out, grain, Frames(start), level);
    }
    // A soft bed of brushed air under the crackles.
    HighPass air;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / SAMPLE_RATE;
        out[i] += 0.12f * air.Process(noise.Next(), 2500.0) * AttackDecay(t, 0.1, 0.12);
    }
    Normalize(out, 0.7f);
    FadeEdges(out);
    return out;
}

Buffer DamageThud() {
    Buffer out(Frames(0.6));
    Noise noise(0xDA3Au);
    Phasor thud;
    Phasor fall;
    LowPass thump;
    LowPass soften;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / SAMPLE_RATE;
        float body = Sine(thud.Step(Glide(130.0, 45.0, t / 0.15))) * AttackDecay(t, 0.002, 0.09);
        float hit = thump.Process(noise.Next(), 900.0) * AttackDecay(t, 0.0005, 0.02);
        // The falling tone waits at 620 Hz until 0.03 s, when its envelope opens, and reaches 140
        // Hz at 0.48 s.
        double hz = Glide(620.0, 140.0, (t - 0.03) / 0.45);
        float tone =
            soften.Process(Square(fall.Step(hz)), 1800.0) * AttackDecay(t - 0.03, 0.01, 0.2);
        out[i] = 1.0f * body + 1.5f * hit + 0.35f * tone;
    }
    Normalize(out, 0.9f);
    FadeEdges(out);
    return out;
}

Buffer ClockTick() {
    Buffer out(Frames(0.09));
    Noise noise(0x71CCu);
    BandPass knock;
    Phasor modeA;
    Phasor modeB;
    Phasor modeC;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / SAMPLE_RATE;
        float strike = knock.Process(noise.Next(), 2200.0, 4.0) * AttackDecay(t, 0.0003, 0.004);
        // Damped modes of a small wooden block.
        float wood = 0.6f * Sine(modeA.Step(950.0)) * Decay(t, 0.018) +
                     0.4f * Sine(modeB.Step(1870.0)) * Decay(t, 0.010) +
                     0.25f * Sine(modeC.Step(3120.0)) * Decay(t, 0.006);
        // The modes already carry their own decays. With a 1 s release this envelope serves mainly
        // as a 0.5 ms onset.
        out[i] = 1.2f * strike + wood * AttackDecay(t, 0.0005, 1.0);
    }
    Normalize(out, 0.8f);
    // Shorter than the default 3 ms, which would blunt a strike that decays in about 4 ms.
    FadeEdges(out, 0.001);
    return out;
}

Buffer HitWebBoing() {
    Buffer out(Frames(0.75));
    Phasor stretch;
    Phasor boing;
    Phasor wobble;
    LowPass gum;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / SAMPLE_RATE;
        // Stretch: a creaky saw pulled upwards, dull like chewing gum.
        double pull = Glide(110.0, 260.0, t / 0.18);
        float creak = gum.Process(Saw(stretch.Step(pull)), 900.0) * AttackDecay(t, 0.02, 0.08);
        // Boing: a sine whose pitch wobbles wide and settles.
        double since = t - 0.14;
        float boingWave = 0.0f;
        // Neither phasor moves before the boing starts, so the wobble begins at its centre and the
        // first pitch is about 240 * 1.3 = 312 Hz.
        if (since >= 0.0) {
            double depth = 0.35 * std::exp(-since / 0.18);
            double wob = Sine(wobble.Step(11.0));
            double hz = 240.0 * (1.0 + depth * wob) * Glide(1.3, 1.0, since / 0.08);
            boingWave = Sine(boing.Step(hz)) * AttackDecay(since, 0.004, 0.22);
        }
        out[i] = 0.7f * creak + boingWave;
    }
    Normalize(out, 0.8f);
    FadeEdges(out);
    return out;
}

Buffer ResultJingle() {
    Buffer out(Frames(1.7));
    // A minor climb that lands on a bright major chord: spooky, then a treat.
    const double notes[] = {69, 72, 76, 81, 80, 83};
    const double starts[] = {0.0, 0.11, 0.22, 0.33, 0.5, 0.62};
    for (int n = 0; n < 6; ++n) {
        MixAt(out, Bell(MidiToHz(notes[n]), 0.6), Frames(starts[n]), 0.6f);
    }
    const double chord[] = {76, 80, 83, 88}; // E major
    for (double note : chord) {
        MixAt(out, Bell(MidiToHz(note), 1.0, 0.7), Frames(0.78), 0.45f);
    }
    Normalize(out, 0.85f);
    // The chord bells start at 0.78 s and last 1.0 s, so MixAt drops what falls past 1.7 s. This
    // longer fade smooths that cut.
    FadeEdges(out, 0.02);
    return out;
}

} // namespace synth
