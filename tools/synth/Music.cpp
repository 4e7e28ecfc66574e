/*
 * Renders two seamless music loops. Small instrument functions return one note or drum hit as a
 * buffer with faded edges; TitleLoop and StageLoop place these at frames given by BeatFrame, using
 * MixAt with wrapping so that tails past the end land at the start. LoopEcho has to run once all
 * notes are mixed, because it reads the finished loop as a circle. Normalize comes last, as the
 * echo changes the peak.
 */
#include "tools/synth/Music.h"

#include "tools/synth/Effects.h"

#include <array>
#include <vector>

namespace synth {
namespace {

struct Note {
    double Beat;   // start, in beats from the start of the phrase
    double Length; // in beats
    // MIDI note number: 69 is 440 Hz and 12 more doubles the frequency.
    int Midi;
};

// Feedback echo computed round the loop until it settles, so the echo of the end is heard at
// the start of the next pass.
void LoopEcho(Buffer& buffer, double delaySeconds, float feedback, float wet) {
    std::size_t delay = Frames(delaySeconds);
    // A delay shorter than the buffer keeps the index below from going under zero, and a delay of
    // zero would make a sample echo itself. In both cases the buffer stays dry.
    if (delay == 0 || delay >= buffer.size()) {
        return;
    }
    Buffer echo(buffer.size(), 0.0f);
    LowPass darken;
    // In the first pass the opening frames find no echo behind them. Later passes read what the
    // end of the loop left there, and the filter state carries over too. Samples are overwritten,
    // not added to, so more passes do not make the echo louder.
    for (int pass = 0; pass < 4; ++pass) {
        for (std::size_t i = 0; i < buffer.size(); ++i) {
            // Steps back round the loop: with 10 frames and a delay of 3, frame 1 reads frame (1 +
            // 10 - 3) % 10 = 8.
            std::size_t from = (i + buffer.size() - delay) % buffer.size();
            echo[i] = darken.Process(buffer[from] + feedback * echo[from], 3500.0);
        }
    }
    // Mixed in a separate loop because every pass above needs the dry signal; adding the echo
    // earlier would feed it in twice.
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        buffer[i] += wet * echo[i];
    }
}

// The release is tied to the note length, so a note of any usual length is down to about 14
// percent at its end, where the fade closes it.
Buffer SoftBass(double hz, double seconds) {
    Buffer out(Frames(seconds));
    Phasor phasor;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / SAMPLE_RATE;
        double phase = phasor.Step(hz);
        out[i] = (Sine(phase) + 0.2f * Triangle(phase)) * AttackDecay(t, 0.02, seconds * 0.5);
    }
    FadeEdges(out, 0.01);
    return out;
}

Buffer PluckBass(double hz, double seconds) {
    Buffer out(Frames(seconds));
    Phasor phasor;
    LowPass filter;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / SAMPLE_RATE;
        // The cutoff drops from 1650 Hz towards 250 Hz, so the square wave is bright at the pluck
        // and dull soon after.
        double cutoff = 250.0 + 1400.0 * Decay(t, 0.05);
        out[i] = filter.Process(Square(phasor.Step(hz)), cutoff) * AttackDecay(t, 0.003, 0.12);
    }
    FadeEdges(out, 0.004);
    return out;
}

Buffer Lead(double hz, double seconds) {
    // The extra 50 ms hold the release: after `seconds` the gate falls to about 4 percent by the
    // end of the buffer.
    Buffer out(Frames(seconds + 0.05));
    Phasor phasor;
    Phasor vibrato;
    LowPass filter;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / SAMPLE_RATE;
        // No vibrato before 0.12 s, full depth of 1.2 percent from 0.32 s, so short notes stay
        // nearly straight.
        double depth = 0.012 * Glide(0.0, 1.0, (t - 0.12) / 0.2); // vibrato arrives late
        double f = hz * (1.0 + depth * Sine(vibrato.Step(5.5)));
        float gate = t < seconds ? 1.0f : Decay(t - seconds, 0.015);
        float wave = 0.7f * Square(phasor.Step(f), 0.3);
        out[i] = filter.Process(wave, 3200.0) * gate * AttackDecay(t, 0.006, 0.6) * 0.8f;
    }
    FadeEdges(out, 0.004);
    return out;
}

Buffer Stab(const std::vector<int>& chord, double seconds) {
    Buffer out(Frames(seconds));
    // Every chord note has its own phase and filter. The notes are summed without scaling, so a
    // larger chord comes out stronger and the caller's gain must allow for it.
    for (int midi : chord) {
        Phasor phasor;
        LowPass filter;
        double hz = MidiToHz(midi);
        for (std::size_t i = 0; i < out.size(); ++i) {
            double t = static_cast<double>(i) / SAMPLE_RATE;
            out[i] += filter.Process(Saw(phasor.Step(hz)), 1500.0) * AttackDecay(t, 0.004, 0.05);
        }
    }
    FadeEdges(out, 0.003);
    return out;
}

Buffer Kick() {
    Buffer out(Frames(0.3));
    Phasor phasor;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / SAMPLE_RATE;
        // The pitch falls exponentially from 155 Hz towards 45 Hz, most of it within the first 0.1
        // s.
        double hz = 45.0 + 110.0 * Decay(t, 0.03);
        out[i] = Sine(phasor.Step(hz)) * AttackDecay(t, 0.001, 0.12);
    }
    FadeEdges(out, 0.002);
    return out;
}

Buffer Snare(std::uint32_t seed) {
    Buffer out(Frames(0.2));
    Noise noise(seed);
    Phasor body;
    HighPass crisp;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / SAMPLE_RATE;
        float rattle = crisp.Process(noise.Next(), 1200.0) * AttackDecay(t, 0.001, 0.05);
        float tone = Sine(body.Step(190.0 - 40.0 * t)) * AttackDecay(t, 0.001, 0.03);
        out[i] = 0.8f * rattle + 0.5f * tone;
    }
    FadeEdges(out, 0.002);
    return out;
}

Buffer HiHat(std::uint32_t seed, double tau) {
    // Five time constants take the hiss below 1 percent: tau 0.015 gives 75 ms, tau 0.06 gives 0.3
    // s.
    Buffer out(Frames(tau * 5.0));
    Noise noise(seed);
    HighPass bright;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / SAMPLE_RATE;
        out[i] = bright.Process(noise.Next(), 7000.0) * AttackDecay(t, 0.0005, tau);
    }
    FadeEdges(out, 0.001);
    return out;
}

// Converts a position counted from the start of the loop, so rounding does not add up from note to
// note. At 128 bpm one beat is 22500 frames.
std::size_t BeatFrame(double beat, double bpm) {
    return Frames(beat * 60.0 / bpm);
}

} // namespace

Buffer TitleLoop() {
    const double bpm = 60.0; // 3/4: one bar is 3 s
    const int bars = 8;
    Buffer out(BeatFrame(bars * 3.0, bpm), 0.0f);

    // Am F Dm E | Am F E Am: broken chords under a slow tune, low notes ringing underneath.
    const std::array<std::array<int, 6>, 4> arpeggios = {{
        {57, 64, 69, 72, 69, 64}, // Am
        {53, 60, 65, 69, 65, 60}, // F
        {50, 57, 62, 65, 62, 57}, // Dm
        {52, 59, 64, 68, 64, 59}, // E
    }};
    const int progression[bars] = {0, 1, 2, 3, 0, 1, 3, 0};
    for (int bar = 0; bar < bars; ++bar) {
        const auto& chord = arpeggios[progression[bar]];
        for (int step = 0; step < 6; ++step) {
            std::size_t at = BeatFrame(bar * 3.0 + step * 0.5, bpm);
            // A bell rings 1.4 s while the steps are 0.5 s apart, so the chord blends. The last
            // one starts at 23.5 s and wraps 0.9 s into the opening.
            MixAt(out, Bell(MidiToHz(chord[step]), 1.4, 0.6), at, 0.22f, true);
        }
        MixAt(out, SoftBass(MidiToHz(chord[0] - 12), 2.8), BeatFrame(bar * 3.0, bpm), 0.35f, true);
    }

    const std::vector<Note> tune = {
        {0, 2, 76},  {2, 1, 74},  {3, 1, 72},  {4, 1, 74},  {5, 1, 76},  {6, 2, 77},  {8, 1, 76},
        {9, 1, 74},  {10, 1, 71}, {11, 1, 68}, {12, 1, 69}, {13, 1, 72}, {14, 1, 76}, {15, 2, 81},
        {17, 1, 79}, {18, 1, 76}, {19, 1, 74}, {20, 1, 71}, {21, 3, 69},
    };
    for (const Note& note : tune) {
        // One beat is one second here, so a one-beat note rings 1.6 s and overlaps its successor.
        double ring = 1.0 + note.Length * 0.6;
        MixAt(out, Bell(MidiToHz(note.Midi + 12), ring), BeatFrame(note.Beat, bpm), 0.4f, true);
    }

    LoopEcho(out, 0.375, 0.35f, 0.35f);
    // The loop gets no FadeEdges, because a fade would put a dip at the seam that the wrapping has
    // just closed.
    Normalize(out, 0.8f);
    return out;
}

Buffer StageLoop() {
    const double bpm = 128.0;
    const int bars = 16;
    Buffer out(BeatFrame(bars * 4.0, bpm), 0.0f);

    // Em C Am B7, four times.
    const std::array<std::vector<int>, 4> chords = {{
        {64, 67, 71},
        {64, 67, 72},
        {64, 69, 72},
        {63, 66, 69, 71},
    }};
    const int roots[4] = {40, 36, 45, 47}; // E2 C2 A2 B2
    for (int bar = 0; bar < bars; ++bar) {
        // The harmony repeats every four bars, which is also the 16-beat length of a lead phrase,
        // so the two stay aligned.
        int harmony = bar % 4;
        double barBeat = bar * 4.0;
        // Bass: root, root, octave, root on the eighths, with a walk up into the next bar.
        const int pattern[8] = {0, 0, 12, 0, 0, 12, 7, 12};
        for (int e = 0; e < 8; ++e) {
            // The pattern is in semitones above the root. Over E (40) it plays 40, 40, 52, 40, 40,
            // 52, 47, 52.
            int midi = roots[harmony] + pattern[e];
            MixAt(out, PluckBass(MidiToHz(midi), 0.2), BeatFrame(barBeat + e * 0.5, bpm), 0.55f,
                  true);
        }
        // Off-beat stabs keep it bouncing.
        for (int beat = 0; beat < 4; ++beat) {
            MixAt(out, Stab(chords[harmony], 0.12), BeatFrame(barBeat + beat + 0.5, bpm), 0.09f,
                  true);
        }
        // Drums: kick on 1 and 3 (and a push before 3), snare on 2 and 4, hats on the eighths.
        for (double k : {0.0, 2.0, 1.75}) {
            // The exact comparison holds because k is the same literal, unchanged. It gives the
            // push a softer hit.
            MixAt(out, Kick(), BeatFrame(barBeat + k, bpm), k == 1.75 ? 0.5f : 0.9f, true);
        }
        for (double s : {1.0, 3.0}) {
            MixAt(out, Snare(0x5A1Eu + static_cast<std::uint32_t>(bar)),
                  BeatFrame(barBeat + s, bpm), 0.45f, true);
        }
        for (int h = 0; h < 8; ++h) {
            bool open = h == 7;
            // The seed differs for all 128 hats, so no two share the same noise. The last eighth
            // of a bar is the open hat with the longer decay.
            MixAt(out, HiHat(0x4A7u + static_cast<std::uint32_t>(bar * 8 + h), open ? 0.06 : 0.015),
                  BeatFrame(barBeat + h * 0.5, bpm), h % 2 == 0 ? 0.16f : 0.1f, true);
        }
        if (bar == bars - 1) { // a snare roll back to the top
            for (int r = 0; r < 4; ++r) {
                // Four sixteenths on the last beat, growing in gain from 0.25 to 0.43.
                MixAt(out, Snare(0x7011u + static_cast<std::uint32_t>(r)),
                      BeatFrame(barBeat + 3.0 + r * 0.25, bpm), 0.25f + 0.06f * r, true);
            }
        }
    }

    // Lead: phrase A, B, A, then A with a resolving last bar.
    const std::vector<Note> phraseA = {
        {0, 0.5, 76},    {0.5, 0.5, 79}, {1, 0.5, 78},    {1.5, 0.5, 76}, {2, 1, 71},
        {3, 0.5, 75},    {3.5, 0.5, 76}, {4, 0.5, 79},    {4.5, 0.5, 76}, {5, 1, 72},
        {6, 0.5, 71},    {6.5, 0.5, 72}, {7, 1, 76},      {8, 0.5, 81},   {8.5, 0.5, 79},
        {9, 0.5, 76},    {9.5, 0.5, 72}, {10, 1, 69},     {11, 0.5, 72},  {11.5, 0.5, 76},
        {12, 1, 75},     {13, 0.5, 78},  {13.5, 0.5, 81}, {14, 1, 78},    {15, 0.5, 75},
        {15.5, 0.5, 71},
    };
    const std::vector<Note> phraseB = {
        {0, 0.75, 83},  {0.75, 0.25, 83}, {1, 0.5, 81},  {1.5, 0.5, 79},   {2, 0.5, 78},
        {2.5, 0.5, 79}, {3, 1, 76},       {4, 0.75, 84}, {4.75, 0.25, 83}, {5, 1, 79},
        {6, 0.5, 76},   {6.5, 0.5, 79},   {7, 1, 84},    {8, 1.5, 81},     {9.5, 0.5, 79},
        {10, 0.5, 76},  {10.5, 0.5, 72},  {11, 1, 76},   {12, 0.5, 75},    {12.5, 0.5, 78},
        {13, 0.5, 81},  {13.5, 0.5, 84},  {14, 2, 83},
    };
    std::vector<Note> ending;
    for (const Note& note : phraseA) {
        // Keeps the first three bars of phrase A; the notes inserted below replace its fourth bar
        // and end on E, the home note.
        if (note.Beat < 12.0) {
            ending.push_back(note);
        }
    }
    ending.insert(ending.end(),
                  {{12, 0.5, 75}, {12.5, 0.5, 78}, {13, 0.5, 71}, {13.5, 0.5, 75}, {14, 2, 76}});
    const std::vector<Note>* phrases[4] = {&phraseA, &phraseB, &phraseA, &ending};
    for (int p = 0; p < 4; ++p) {
        for (const Note& note : *phrases[p]) {
            // Notes sound for 85 percent of their length to keep them apart: one beat of 0.469 s
            // gives 0.398 s, and the 50 ms release still ends before the next beat.
            double seconds = note.Length * 60.0 / bpm * 0.85;
            MixAt(out, Lead(MidiToHz(note.Midi), seconds), BeatFrame(p * 16.0 + note.Beat, bpm),
                  0.22f, true);
        }
    }

    // The delay is three quarters of a beat, about 0.352 s, so the repeats fall on the sixteenth
    // grid.
    LoopEcho(out, 60.0 / bpm * 0.75, 0.25f, 0.18f);
    Normalize(out, 0.85f);
    return out;
}

} // namespace synth
