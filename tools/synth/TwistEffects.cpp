/*
 * Renders five one-shot effects, some purely from oscillators and filtered noise, others with Bell
 * notes mixed on top. The synthesised layer is written to the buffer first and the bells are added
 * to it, so Normalize has to follow both to set the peak of the sum. FadeEdges comes last and also
 * softens tails that the buffer end cuts off.
 */
#include "tools/synth/TwistEffects.h"

#include "tools/synth/Effects.h"

namespace synth {

Buffer HonkHorn() {
    Buffer out(Frames(0.62));
    Phasor reed;
    Phasor nasal;
    BandPass hornLow;
    BandPass hornHigh;
    Noise noise(0x40Cu);
    // Two squeezes of the bulb: the reed chokes in, sounds, and chokes out.
    const double starts[] = {0.0, 0.28};
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / SAMPLE_RATE;
        float s = 0.0f;
        for (double start : starts) {
            double local = t - start;
            // The squeezes cover 0 to 0.26 s and 0.28 to 0.54 s. They never overlap, so they can
            // share the phasors and filters.
            if (local < 0.0 || local > 0.26) {
                continue;
            }
            // Rises over 30 ms, holds at 1, then falls from 0.2 s to zero at 0.26 s; at 0.23 s it
            // is 0.5.
            double squeeze =
                local < 0.03 ? local / 0.03 : (local > 0.2 ? (0.26 - local) / 0.06 : 1.0);
            // The pitch follows the squeeze, from about 310 Hz up to 330 Hz, and the second honk
            // is 12 percent higher.
            double hz = 330.0 * (0.94 + 0.06 * squeeze) * (start > 0.0 ? 1.12 : 1.0);
            // The factor 2.01 sits just off the octave, so the two waves drift against each other
            // and the tone sounds rough.
            float buzz = Square(reed.Step(hz), 0.3) + 0.5f * Saw(nasal.Step(hz * 2.01));
            float shaped =
                hornLow.Process(buzz, 900.0, 3.0) + 0.8f * hornHigh.Process(buzz, 2300.0, 5.0);
            s += static_cast<float>(squeeze) * (shaped + 0.05f * noise.Next());
        }
        out[i] = s;
    }
    Normalize(out, 0.8f);
    FadeEdges(out);
    return out;
}

Buffer StarFall() {
    Buffer out(Frames(1.1));
    Phasor whistle;
    Phasor shimmer;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / SAMPLE_RATE;
        double hz = Glide(2200.0, 700.0, t / 1.0);
        float tone = Sine(whistle.Step(hz)) * AttackDecay(t, 0.05, 0.5);
        // The inner sine shifts the pitch by up to 40 Hz either way, 23 times a second. The phasor
        // accumulates the changing frequency, so there are no jumps.
        float sparkle = 0.3f * Sine(shimmer.Step(hz * 2.5 + 40.0 * Sine(t * 23.0))) *
                        AttackDecay(t, 0.01, 0.25);
        out[i] = 0.6f * tone + sparkle;
    }
    // Little twinkles on top.
    const double twinkles[] = {0.0, 0.09, 0.21, 0.36};
    for (int n = 0; n < 4; ++n) {
        // The twinkles step down by whole tones, 96, 94, 92, 90, following the falling whistle.
        MixAt(out, Bell(MidiToHz(96 - n * 2), 0.3, 1.2), Frames(twinkles[n]), 0.25f);
    }
    Normalize(out, 0.6f);
    FadeEdges(out, 0.02);
    return out;
}

Buffer CannonBuy() {
    Buffer out(Frames(0.75));
    Noise noise(0xCA5Bu);
    // Candies rattling into a tin: short bright clicks that thin out.
    for (int g = 0; g < 16; ++g) {
        // The power moves clicks towards the start: a draw of 0.5 gives 0.106 s instead of 0.15 s.
        // The last click is over by 0.33 s, just as the bells come in.
        double start = 0.3 * std::pow(noise.Uniform(0.0f, 1.0f), 1.5);
        Buffer click(Frames(0.03));
        BandPass band;
        double centre = noise.Uniform(2500.0f, 5000.0f);
        for (std::size_t i = 0; i < click.size(); ++i) {
            double t = static_cast<double>(i) / SAMPLE_RATE;
            click[i] = band.Process(noise.Next(), centre, 8.0) * AttackDecay(t, 0.0005, 0.006);
        }
        MixAt(out, click, Frames(start), noise.Uniform(0.4f, 1.0f));
    }
    // The till: two bells, up a fourth.
    MixAt(out, Bell(MidiToHz(84), 0.4, 1.3), Frames(0.32), 0.7f);
    // This bell would end at 0.85 s, so MixAt drops its last 0.1 s and the closing fade hides the
    // cut.
    MixAt(out, Bell(MidiToHz(89), 0.45, 1.3), Frames(0.4), 0.8f);
    Normalize(out, 0.75f);
    FadeEdges(out);
    return out;
}

Buffer CannonFire() {
    Buffer out(Frames(1.3));
    Noise noise(0xB00Fu);
    Phasor boom;
    LowPass rumble;
    LowPass smoke;
    BandPass crack;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / SAMPLE_RATE;
        // Drawn once per sample and fed to all three filters, so crack, rumble and hiss are
        // colourings of the same noise.
        float n = noise.Next();
        float body = Sine(boom.Step(Glide(95.0, 38.0, t / 0.35))) * AttackDecay(t, 0.002, 0.25);
        float blast = crack.Process(n, 1400.0, 1.2) * AttackDecay(t, 0.0005, 0.025);
        // The cutoff sinks from 700 to 120 Hz over the first second, so the roll grows darker as
        // it dies away.
        float roll = rumble.Process(n, Glide(700.0, 120.0, t / 1.0)) * AttackDecay(t, 0.01, 0.45);
        float hiss = smoke.Process(n, 3000.0) * AttackDecay(t - 0.05, 0.15, 0.35);
        out[i] = 1.3f * body + 1.1f * blast + 1.6f * roll + 0.15f * hiss;
    }
    Normalize(out, 0.9f);
    FadeEdges(out, 0.01);
    return out;
}

Buffer CannonHit() {
    Buffer out(Frames(0.8));
    Noise noise(0x417u);
    Phasor thump;
    LowPass dull;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / SAMPLE_RATE;
        float body = Sine(thump.Step(Glide(180.0, 60.0, t / 0.12))) * AttackDecay(t, 0.001, 0.08);
        float slap = dull.Process(noise.Next(), 1500.0) * AttackDecay(t, 0.0005, 0.03);
        out[i] = body + 1.4f * slap;
    }
    // A scatter of sparkles where the candies burst out.
    const double notes[] = {88, 91, 95, 100, 96};
    for (int n = 0; n < 5; ++n) {
        // The bells start 50 ms apart from 0.06 s, after the thump's attack, and the last ends at
        // 0.61 s, inside the buffer.
        MixAt(out, Bell(MidiToHz(notes[n]), 0.35, 1.4), Frames(0.06 + n * 0.05), 0.3f);
    }
    Normalize(out, 0.85f);
    FadeEdges(out);
    return out;
}

} // namespace synth
