// Synthesises the application's own sounds as 16-bit mono WAV files: the
// background sounds of the focus timer (seamless loops) and the reminder
// sounds (short neutral tones). Run by synth_sounds.sh, which compresses
// them; its output is committed.
//
// Every loop is built on a circular buffer: events are added at their
// position modulo the loop length, and filters and echoes run over the
// buffer twice, keeping the second pass, so the last sample leads into the
// first without a seam.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// Sample rate in hertz; every conversion between seconds and sample counts, and every filter
// coefficient, is derived from it.
constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;

using Buffer = std::vector<double>;

// One shared generator with a fixed seed, so every run draws the same sequence and writes the same
// files; because all sounds draw from it in turn, adding or reordering a draw changes every sound
// made after it.
std::mt19937& rng() {
    static std::mt19937 r(20261216);
    return r;
}
// Each call draws a fresh value in [lo, hi) from the shared generator; the default range gives
// noise samples between -1 and 1.
double uniform(double lo = -1, double hi = 1) { return std::uniform_real_distribution<double>(lo, hi)(rng()); }

// Silent buffer whose length truncates to whole samples, so 8 seconds gives 352800 samples.
Buffer make(double seconds) { return Buffer(size_t(seconds * kRate), 0.0); }

// One-pole low-pass run twice round the loop.
void lowpass(Buffer& b, double cutoff) {
    // One-pole coefficient from the cutoff: at 5000 Hz, exp(-2π·5000/44100) ≈ 0.49, so a ≈ 0.51
    // and y moves about half-way towards each input; higher cutoffs follow the input more closely.
    const double a = 1 - std::exp(-kTwoPi * cutoff / kRate);
    // The state is not reset between passes, so the second pass starts as if the loop had already
    // been playing; only that pass writes back.
    double y = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (double& x : b) {
            y += a * (x - y);
            if (pass == 1) x = y;
        }
}

void highpass(Buffer& b, double cutoff) {
    // A copy is filtered so the input stays intact until the low part is subtracted from it.
    Buffer low = b;
    lowpass(low, cutoff);
    for (size_t i = 0; i < b.size(); ++i) b[i] -= low[i];
}

// A resonant band-pass (state-variable filter) whose centre may move.
void bandpass(Buffer& b, const std::function<double(size_t)>& centre, double q) {
    // Filter state carried across both passes, as in lowpass; only the band output of the second
    // pass is kept.
    double low = 0, band = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < b.size(); ++i) {
            // Recomputed each sample so the centre may move; the centre is capped at a sixth of
            // the sample rate, 7350 Hz, the usual limit for this form of filter.
            const double f = 2 * std::sin(kPi * std::min(centre(i), kRate / 6.0) / kRate);
            // Larger q shrinks the damping term band / q, giving a narrower, more resonant band.
            const double high = b[i] - low - band / q;
            band += f * high;
            low += f * band;
            if (pass == 1) b[i] = band;
        }
}

// A feedback echo, wrapping round the loop.
void echo(Buffer& b, double delaySeconds, double feedback, double mix) {
    // Delay in whole samples; 0.37 s gives 16317.
    const size_t d = size_t(delaySeconds * kRate);
    Buffer wet(b.size(), 0.0);
    // Three passes so that feedback built up late in one pass reaches the start of the next,
    // letting echoes circle the loop more than once.
    for (int pass = 0; pass < 3; ++pass)
        for (size_t i = 0; i < b.size(); ++i)
            wet[i] = b[(i + b.size() - d) % b.size()] + feedback * wet[(i + b.size() - d) % b.size()];
    // The wet signal is mixed in only after all passes, so the dry input is never fed back through
    // the echo twice.
    for (size_t i = 0; i < b.size(); ++i) b[i] += mix * wet[i];
}

// A small room: a few echoes of prime lengths.
void room(Buffer& b, double size, double mix) {
    Buffer wet = b;
    // Base delays in seconds, scaled by size; at size 3.0 the first becomes 0.0891 s, 3929
    // samples.
    for (double d : {0.0297, 0.0371, 0.0411, 0.0437}) {
        Buffer tap = b;
        // With mix 1 the tap holds dry plus echoes, so tap - b below leaves only the echoes; each
        // of the four adds a quarter of its echoes.
        echo(tap, d * size, 0.72, 1.0);
        for (size_t i = 0; i < b.size(); ++i) wet[i] += 0.25 * (tap[i] - b[i]);
    }
    // Only the reflections are dulled; the dry part keeps its full band.
    lowpass(wet, 5000);
    // mix crossfades dry and reverberant signal; 0 leaves the buffer unchanged.
    for (size_t i = 0; i < b.size(); ++i) b[i] = (1 - mix) * b[i] + mix * wet[i];
}

Buffer white(double seconds) {
    Buffer b = make(seconds);
    // Independent uniform samples, with no filtering.
    for (double& x : b) x = uniform();
    return b;
}

// Pink noise by Paul Kellet's filter, run twice round the loop.
Buffer pink(double seconds) {
    Buffer w = white(seconds);
    Buffer b(w.size());
    // Filter states carried across both passes; b6 holds the previous input scaled, so it is added
    // one sample late.
    double b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < w.size(); ++i) {
            const double x = w[i];
            b0 = 0.99886 * b0 + x * 0.0555179;
            b1 = 0.99332 * b1 + x * 0.0750759;
            b2 = 0.96900 * b2 + x * 0.1538520;
            b3 = 0.86650 * b3 + x * 0.3104856;
            b4 = 0.55000 * b4 + x * 0.5329522;
            b5 = -0.7616 * b5 - x * 0.0168980;
            // The weighted sum of all states and the current input, scaled down by 0.11.
            b[i] = (b0 + b1 + b2 + b3 + b4 + b5 + b6 + x * 0.5362) * 0.11;
            b6 = x * 0.115926;
        }
    return b;
}

// Brown noise: leaky integration of white noise, with its drift removed.
Buffer brown(double seconds) {
    Buffer b = white(seconds);
    double y = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (double& x : b) {
            // Leaky integration: the 0.996 leak keeps y bounded while still piling up low
            // frequencies.
            y = 0.996 * y + 0.06 * x;
            if (pass == 1) x = y;
        }
    // A 20 Hz high-pass removes the slow wander the integration leaves.
    highpass(b, 20);
    return b;
}

void add(Buffer& to, const Buffer& from, double gain) {
    // The source repeats through i % from.size() when shorter than the target; it must not be
    // empty.
    for (size_t i = 0; i < to.size(); ++i) to[i] += gain * from[i % from.size()];
}

// Adds `sound` at `at` seconds, wrapping round the loop.
void place(Buffer& to, const Buffer& sound, double at, double gain) {
    // Negative times clamp to the loop start; samples past the end wrap, so a sound placed at 7.9
    // s in an 8-s loop carries on from the start.
    const size_t start = size_t(std::max(0.0, at) * kRate);
    for (size_t i = 0; i < sound.size(); ++i) to[(start + i) % to.size()] += gain * sound[i];
}

void normalise(Buffer& b, double peak) {
    // Starting from 1e-9 instead of zero keeps a silent buffer from dividing by zero; it stays
    // silent, and otherwise the largest magnitude becomes exactly peak.
    double m = 1e-9;
    for (double x : b) m = std::max(m, std::abs(x));
    for (double& x : b) x *= peak / m;
}

double slowWave(size_t i, size_t n, double cycles, double phase = 0) {
    // Rises and falls between 0 and 1 over whole cycles across n samples, so it ends where it
    // began; phase is in cycles, and cycles 2 with phase -0.25 starts at 0.
    return 0.5 + 0.5 * std::sin(kTwoPi * (cycles * double(i) / double(n) + phase));
}

// Note number to hertz with note 69 at 440 Hz in equal temperament; 72 gives 523.25 Hz.
double midi(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// A tone of decaying partials: (ratio, level, decay seconds).
struct Partial {
    // ratio multiplies the fundamental, level is the starting amplitude and decay the time
    // constant, in seconds, over which the partial falls to 1/e.
    double ratio, level, decay;
};
Buffer tone(double freq, double seconds, const std::vector<Partial>& partials, double attack = 0.004) {
    Buffer b = make(seconds);
    for (const Partial& p : partials) {
        const double f = freq * p.ratio;
        // Partials above 44100 / 2.2 ≈ 20045 Hz are skipped, keeping each one below the 22050 Hz
        // limit of the format.
        if (f > kRate / 2.2) continue;
        for (size_t i = 0; i < b.size(); ++i) {
            const double t = double(i) / kRate;
            b[i] += p.level * std::exp(-t / p.decay) * std::sin(kTwoPi * f * t);
        }
    }
    const size_t a = size_t(attack * kRate);
    // Linear fade-in; the default 0.004 s covers 176 samples.
    for (size_t i = 0; i < a && i < b.size(); ++i) b[i] *= double(i) / double(a);
    const size_t tail = std::min(b.size(), size_t(0.03 * kRate));
    // The last 30 ms, 1323 samples, fade to zero so the buffer ends silent even while partials
    // still ring; a shorter buffer fades over its whole length.
    for (size_t i = 0; i < tail; ++i) b[b.size() - 1 - i] *= double(i) / double(tail);
    return b;
}

Buffer pianoNote(double freq, double seconds) {
    // Ratios slightly above whole numbers, with higher partials quieter and decaying sooner.
    return tone(freq, seconds,
                {{1, 1.0, 1.2}, {2.003, 0.45, 0.7}, {3.008, 0.22, 0.45}, {4.015, 0.12, 0.3}, {5.03, 0.06, 0.2}});
}
Buffer musicBoxNote(double freq, double seconds) {
    return tone(freq, seconds, {{1, 1.0, 0.9}, {3.0, 0.25, 0.25}, {5.4, 0.12, 0.12}, {8.9, 0.05, 0.06}}, 0.001);
}
Buffer chimeNote(double freq, double seconds) {
    // Non-integer ratios with long decays give a ringing, bell-like spectrum.
    return tone(freq, seconds, {{1, 1.0, 2.2}, {2.76, 0.5, 1.4}, {5.4, 0.25, 0.8}, {8.93, 0.12, 0.5}}, 0.002);
}
Buffer marimbaNote(double freq, double seconds) {
    return tone(freq, seconds, {{1, 1.0, 0.35}, {3.93, 0.35, 0.08}, {9.2, 0.1, 0.03}}, 0.002);
}

// A sustained voice: harmonics with vibrato under an envelope.
Buffer sustained(double freq, double seconds, int harmonics, double brightness, double vibrato, double attack,
                 double release, double breath = 0) {
    Buffer b = make(seconds);
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / kRate;
        // Vibrato is a fractional depth at 5.2 Hz; 0.004 swings the pitch by ±0.4 %.
        const double f = freq * (1 + vibrato * std::sin(kTwoPi * 5.2 * t));
        // The phase is accumulated sample by sample, so a changing frequency bends the pitch
        // without jumps.
        phase += kTwoPi * f / kRate;
        double s = 0;
        for (int h = 1; h <= harmonics; ++h)
            if (freq * h < kRate / 2.2) s += std::pow(brightness, h - 1) * std::sin(phase * h) / h;
        s += breath * uniform();
        // Linear rise over attack and fall over the last release seconds; a 1.1 s note with attack
        // 0.08 and release 0.25 is at full level from 0.08 s to 0.85 s.
        const double env = std::min({1.0, t / attack, (seconds - t) / release});
        b[i] = s * std::max(0.0, env);
    }
    return b;
}

// A bird's chirp: a quick sweep with a warble.
Buffer chirp(double from, double to, double seconds) {
    Buffer b = make(seconds);
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double u = double(i) / double(b.size());
        // Linear sweep from `from` to `to` plus a ±180 Hz warble at 38 Hz, since u * seconds is
        // the time in seconds.
        const double f = from + (to - from) * u + 180 * std::sin(kTwoPi * 38 * u * seconds);
        phase += kTwoPi * f / kRate;
        // The half-sine envelope over u makes the chirp start and end at zero.
        b[i] = std::sin(phase) * std::sin(kPi * u);
    }
    return b;
}

// A drop falling into water: a short rising sine.
Buffer drop(double freq, double seconds) {
    Buffer b = make(seconds);
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / kRate;
        // The pitch climbs linearly to 3.5 times freq by the end.
        phase += kTwoPi * freq * (1 + 2.5 * t / seconds) / kRate;
        // Decays with a time constant of a quarter of the length, after a 2 ms fade-in.
        b[i] = std::sin(phase) * std::exp(-t / (seconds / 4)) * std::min(1.0, t / 0.002);
    }
    return b;
}

// A short burst of filtered noise: a raindrop, a crackle, a tick.
Buffer burst(double seconds, double centre, double q, double decay) {
    Buffer b = make(seconds);
    // Noise decaying exponentially with time constant decay seconds.
    for (size_t i = 0; i < b.size(); ++i) b[i] = uniform() * std::exp(-double(i) / kRate / decay);
    double low = 0, band = 0;
    // Fixed-centre form of the bandpass filter, run once from silence since a burst is placed, not
    // looped.
    const double f = 2 * std::sin(kPi * std::min(centre, kRate / 6.0) / kRate);
    for (double& x : b) {
        const double high = x - low - band / q;
        band += f * high;
        low += f * band;
        x = band;
    }
    return b;
}

void scatter(Buffer& to, int count, const std::function<Buffer()>& make, double gainLo, double gainHi) {
    const double seconds = double(to.size()) / kRate;
    // Each event gets its own start anywhere in the loop and its own gain; place wraps any that
    // cross the end.
    for (int k = 0; k < count; ++k) place(to, make(), uniform(0, seconds), uniform(gainLo, gainHi));
}

// ---- the background sounds -------------------------------------------------

constexpr double kLoop = 8.0;

Buffer rainBed(double seconds) {
    Buffer b = pink(seconds);
    highpass(b, 300);
    // Together with the 300 Hz high-pass this leaves a 300 to 7000 Hz hiss.
    lowpass(b, 7000);
    scatter(
        b, int(seconds * 40), [] { return burst(0.05, uniform(1800, 5200), 4, 0.008); }, 0.3, 1.2);
    return b;
}

Buffer rain() {
    Buffer b = rainBed(kLoop);
    scatter(
        b, 24, [] { return drop(uniform(900, 1800), 0.05); }, 0.05, 0.12);
    return b;
}

Buffer thunderClap(double seconds) {
    Buffer t = brown(seconds);
    for (size_t i = 0; i < t.size(); ++i) {
        const double u = double(i) / kRate;
        // Linear rise over 0.15 s, decay with time constant seconds / 3.5 (about 1.29 s for a
        // 4.5-s clap) and a 3 Hz ripple between 0.8 and 1.
        t[i] *= std::min(1.0, u / 0.15) * std::exp(-u / (seconds / 3.5)) * (0.8 + 0.2 * std::sin(kTwoPi * 3 * u));
    }
    // Only the rumble below 260 Hz remains.
    lowpass(t, 260);
    return t;
}

Buffer storm() {
    Buffer b = rainBed(kLoop);
    add(b, brown(kLoop), 2.5);
    // The 4.5-s clap runs from 1.0 s to 5.5 s, inside the loop; gains only set balance, as
    // writeWav normalises the whole sound.
    place(b, thunderClap(4.5), 1.0, 14);
    Buffer wind = pink(kLoop);
    bandpass(
        wind, [n = wind.size()](size_t i) { return 350 + 250 * slowWave(i, n, 1); }, 2.5);
    add(b, wind, 1.2);
    return b;
}

Buffer mine() {
    // Thunder rolling far away over a light shower.
    Buffer b = rainBed(kLoop);
    for (double& x : b) x *= 0.35;
    place(b, thunderClap(3.5), 0.3, 10);
    // Claps end at 3.8 s and 7.6 s, so neither wraps round the loop.
    place(b, thunderClap(3.0), 4.6, 7);
    return b;
}

Buffer cave() {
    Buffer b = brown(kLoop);
    lowpass(b, 180);
    for (double& x : b) x *= 0.6;
    for (double at : {0.4, 1.9, 2.6, 4.1, 5.3, 6.8, 7.4})
        place(b, drop(uniform(700, 1400), 0.09), at, uniform(0.25, 0.4));
    room(b, 3.0, 0.55);
    // Both the room and this 0.37 s echo wrap round the loop.
    echo(b, 0.37, 0.45, 0.5);
    return b;
}

Buffer urbanRain() {
    Buffer b = rainBed(kLoop);
    Buffer hum = brown(kLoop);
    lowpass(hum, 120);
    add(b, hum, 3.0);
    // Drops on a tin roof now and then.
    scatter(
        b, 30, [] { return burst(0.08, uniform(2500, 3500), 12, 0.02); }, 0.2, 0.5);
    return b;
}

Buffer lightWind(double seconds, double low, double span) {
    Buffer w = pink(seconds);
    bandpass(
        w, [n = w.size(), low, span](size_t i) { return low + span * slowWave(i, n, 1) * slowWave(i, n, 2, 0.3); }, 3);
    return w;
}

Buffer windChimes() {
    Buffer b = lightWind(kLoop, 400, 500);
    for (double& x : b) x *= 0.5;
    const double notes[] = {84, 86, 88, 91, 93, 96};
    for (int k = 0; k < 14; ++k)
        place(b, chimeNote(midi(notes[rng()() % 6]), 3.0), uniform(0, kLoop), uniform(0.15, 0.35));
    return b;
}

Buffer butterfly() {
    // A meadow: light air, wings fluttering past and a few soft harp notes.
    Buffer b = lightWind(kLoop, 700, 400);
    for (double& x : b) x *= 0.35;
    for (double at : {0.6, 2.9, 5.2, 6.9}) {
        Buffer flutter = pink(0.6);
        highpass(flutter, 1500);
        for (size_t i = 0; i < flutter.size(); ++i) {
            const double t = double(i) / kRate;
            // The squared positive half of an 18 Hz sine gives eighteen wing beats a second,
            // shaped by a half-sine over the 0.6 s.
            flutter[i] *= std::pow(std::max(0.0, std::sin(kTwoPi * 18 * t)), 2) * std::sin(kPi * t / 0.6);
        }
        place(b, flutter, at, 0.5);
    }
    const double notes[] = {79, 83, 86, 88, 91};
    for (int k = 0; k < 8; ++k)
        place(b, tone(midi(notes[k % 5]), 1.5, {{1, 1, 0.6}, {2, 0.2, 0.3}}, 0.002), k * 1.0 + 0.3, 0.12);
    return b;
}

Buffer whiteNoise() {
    Buffer b = white(kLoop);
    lowpass(b, 12000);
    return b;
}

Buffer night() {
    // Crickets and a clock ticking in a quiet room.
    Buffer b = brown(kLoop);
    lowpass(b, 400);
    for (double& x : b) x *= 0.5;
    // Chirp trains start every 0.9 to 1.4 s; one starting near the end wraps to the start.
    for (double at = 0; at < kLoop; at += 0.9 + uniform(0, 0.5)) {
        Buffer cricket = make(0.28);
        for (size_t i = 0; i < cricket.size(); ++i) {
            const double t = double(i) / kRate;
            const double pulse = std::max(0.0, std::sin(kTwoPi * 32 * t));
            // A 4400 Hz tone gated by the squared positive half of a 32 Hz pulse, under a
            // half-sine over 0.28 s.
            cricket[i] = std::sin(kTwoPi * 4400 * t) * pulse * pulse * std::sin(kPi * t / 0.28);
        }
        place(b, cricket, at, uniform(0.05, 0.1));
    }
    for (int k = 0; k < int(kLoop); ++k) {
        // One tick each second alternating 3100 and 2600 Hz, with a lower 1200 Hz body 4 ms later.
        place(b, burst(0.03, k % 2 ? 2600 : 3100, 8, 0.004), k, 0.6);
        place(b, burst(0.02, 1200, 5, 0.003), k + 0.004, 0.3);
    }
    return b;
}

Buffer melody() {
    Buffer b = make(kLoop);
    // Two bars of eight at 120 beats a minute, in a major pentatonic.
    const double tune[] = {72, 76, 79, 81, 79, 76, 74, 76, 72, 74, 76, 79, 76, 74, 72, 67};
    for (int k = 0; k < 16; ++k)
        place(b, tone(midi(tune[k]), 1.4, {{1, 1, 0.5}, {2, 0.3, 0.3}, {3, 0.1, 0.2}}), k * 0.5, 0.35);
    for (int k = 0; k < 4; ++k) {
        const double root[] = {48, 45, 41, 43};
        // One 2-s bass note per bar, matching the bar length.
        place(b, sustained(midi(root[k]), 2.0, 4, 0.4, 0.002, 0.3, 0.6), k * 2.0, 0.3);
    }
    room(b, 2.0, 0.35);
    return b;
}

Buffer campfire() {
    Buffer b = brown(kLoop);
    lowpass(b, 300);
    // Level swells between 0.8 and 1.0 three times per loop.
    for (size_t i = 0; i < b.size(); ++i) b[i] *= 0.8 + 0.2 * slowWave(i, b.size(), 3);
    scatter(
        b, 90, [] { return burst(0.03, uniform(1500, 6000), 2, uniform(0.001, 0.006)); }, 0.2, 1.0);
    scatter(
        b, 8, [] { return burst(0.12, uniform(400, 900), 3, 0.03); }, 0.4, 0.8);
    return b;
}

Buffer waterfall() {
    Buffer b = pink(kLoop);
    Buffer deep = brown(kLoop);
    add(b, deep, 1.5);
    lowpass(b, 5000);
    return b;
}

Buffer orchestral() {
    Buffer b = make(kLoop);
    // Four slow chords of strings: C, A minor, F, G.
    const std::vector<std::vector<double>> chords = {
        {48, 60, 64, 67}, {45, 57, 60, 64}, {41, 57, 60, 65}, {43, 55, 59, 62}};
    for (int k = 0; k < 4; ++k)
        for (double n : chords[size_t(k)]) place(b, sustained(midi(n), 2.6, 10, 0.75, 0.004, 0.5, 0.8), k * 2.0, 0.18);
    lowpass(b, 3000);
    room(b, 2.5, 0.5);
    return b;
}

Buffer piano() {
    Buffer b = make(kLoop);
    const double arp[] = {60, 64, 67, 72, 57, 60, 64, 69, 53, 57, 60, 65, 55, 59, 62, 67};
    for (int k = 0; k < 16; ++k) place(b, pianoNote(midi(arp[k]), 2.2), k * 0.5, 0.3);
    room(b, 2.0, 0.3);
    return b;
}

Buffer bird() {
    Buffer b = lightWind(kLoop, 500, 300);
    for (double& x : b) x *= 0.3;
    for (double at = 0.2; at < kLoop; at += uniform(0.6, 1.4)) {
        const double base = uniform(2500, 4000);
        // Two to four chirps per call, spaced 0.12 s apart.
        const int notes = 2 + int(rng()() % 3);
        for (int k = 0; k < notes; ++k)
            place(b, chirp(base, base + uniform(-800, 1200), uniform(0.05, 0.11)), at + k * 0.12, uniform(0.2, 0.35));
    }
    room(b, 1.5, 0.25);
    return b;
}

Buffer lounge() {
    Buffer b = make(kLoop);
    // A soft electric piano on four chords, brushes and a walking bass.
    const std::vector<std::vector<double>> chords = {
        {62, 65, 69, 72}, {55, 59, 62, 65}, {60, 64, 67, 71}, {57, 60, 64, 67}};
    for (int k = 0; k < 4; ++k)
        for (double n : chords[size_t(k)])
            place(b, tone(midi(n), 2.0, {{1, 1, 0.9}, {2, 0.3, 0.4}, {4, 0.08, 0.15}}, 0.01), k * 2.0 + 0.02, 0.12);
    const double bass[] = {38, 41, 43, 45, 31, 35, 38, 41, 36, 40, 43, 47, 33, 36, 40, 43};
    for (int k = 0; k < 16; ++k) place(b, tone(midi(bass[k]), 0.55, {{1, 1, 0.4}, {2, 0.3, 0.2}}, 0.01), k * 0.5, 0.35);
    // Thirty-two strokes a quarter-second apart; odd ones are shorter and quieter.
    for (int k = 0; k < 32; ++k) place(b, burst(0.12, 8000, 1.5, k % 2 ? 0.02 : 0.05), k * 0.25, k % 2 ? 0.05 : 0.09);
    room(b, 1.8, 0.3);
    return b;
}

Buffer musicBox() {
    Buffer b = make(kLoop);
    const double tune[] = {84, 88, 91, 88, 86, 89, 93, 89, 84, 88, 91, 96, 95, 91, 88, 86};
    for (int k = 0; k < 16; ++k) place(b, musicBoxNote(midi(tune[k]), 1.6), k * 0.5, 0.3);
    // Counter-notes at 0.25, 2.25, 4.25 and 6.25 s, alternating 72 and 67.
    for (int k = 0; k < 4; ++k) place(b, musicBoxNote(midi(k % 2 ? 67 : 72), 1.6), k * 2.0 + 0.25, 0.15);
    room(b, 1.2, 0.3);
    return b;
}

Buffer wind() {
    Buffer b = lightWind(kLoop, 250, 700);
    Buffer gust = pink(kLoop);
    bandpass(
        gust, [n = gust.size()](size_t i) { return 900 + 600 * slowWave(i, n, 2, 0.6); }, 6);
    // The gust's level follows the same wave as its centre, so it is loudest when brightest.
    for (size_t i = 0; i < gust.size(); ++i) gust[i] *= slowWave(i, gust.size(), 2, 0.6);
    add(b, gust, 0.5);
    return b;
}

Buffer flute() {
    Buffer b = make(kLoop);
    const double tune[] = {74, 76, 79, 81, 79, 76, 74, 72};
    // Each 1.1-s note overlaps the next by 0.1 s.
    for (int k = 0; k < 8; ++k) place(b, sustained(midi(tune[k]), 1.1, 3, 0.25, 0.006, 0.08, 0.25, 0.04), k * 1.0, 0.4);
    room(b, 2.2, 0.4);
    return b;
}

Buffer ocean() {
    Buffer b = pink(kLoop);
    Buffer deep = brown(kLoop);
    add(b, deep, 1.2);
    // Two waves to a loop: the swell opens the filter and lifts the level.
    Buffer out(b.size());
    double y = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < b.size(); ++i) {
            // Two cycles starting at 0; the power 1.6 lowers middle values, 0.5 becoming about
            // 0.33, so calm spells last longer.
            const double swell = std::pow(slowWave(i, b.size(), 2, -0.25), 1.6);
            // Cutoff moves from 250 Hz at the trough to 2750 Hz at the crest.
            const double a = 1 - std::exp(-kTwoPi * (250 + 2500 * swell) / kRate);
            y += a * (b[i] - y);
            // Level follows the swell from 0.25 to 1.
            if (pass == 1) out[i] = y * (0.25 + 0.75 * swell);
        }
    return out;
}

Buffer river() {
    Buffer b = pink(kLoop);
    bandpass(
        b, [](size_t) { return 1200.0; }, 0.7);
    scatter(
        b, 120, [] { return drop(uniform(500, 1400), uniform(0.02, 0.05)); }, 0.03, 0.09);
    return b;
}

// ---- the reminder sounds ---------------------------------------------------

Buffer sequence(const std::vector<std::pair<double, Buffer>>& notes, double seconds, double gain) {
    // Reminders are one-shot: unlike place, samples past the end are cut off rather than wrapped.
    Buffer b = make(seconds);
    for (const auto& [at, note] : notes)
        for (size_t i = 0; i < note.size() && size_t(at * kRate) + i < b.size(); ++i)
            b[size_t(at * kRate) + i] += gain * note[i];
    const size_t fade = size_t(0.05 * kRate);
    // The last 50 ms, 2205 samples, fade to zero; the buffer must be at least that long.
    for (size_t i = 0; i < fade; ++i) b[b.size() - 1 - i] *= double(i) / double(fade);
    return b;
}

Buffer gangqin() {
    return sequence({{0.0, pianoNote(midi(72), 1.6)},
                     {0.15, pianoNote(midi(76), 1.5)},
                     {0.30, pianoNote(midi(79), 1.4)},
                     {0.45, pianoNote(midi(84), 1.3)}},
                    1.8, 0.4);
}

Buffer erhu() {
    // A cheerful bowed phrase: nasal harmonics with a quick vibrato.
    std::vector<std::pair<double, Buffer>> notes;
    const double tune[] = {74, 76, 79, 81, 79};
    const double lengths[] = {0.18, 0.18, 0.18, 0.3, 0.55};
    double at = 0;
    for (int k = 0; k < 5; ++k) {
        // Each note lasts 50 ms longer than its step, overlapping the next.
        Buffer n = sustained(midi(tune[k]), lengths[k] + 0.05, 12, 0.8, 0.012, 0.02, 0.05);
        bandpass(
            n, [](size_t) { return 1600.0; }, 0.8);
        notes.push_back({at, n});
        // Starts fall at 0, 0.18, 0.36, 0.54 and 0.84 s; the last note ends at 1.44 s, inside 1.6
        // s.
        at += lengths[k];
    }
    return sequence(notes, 1.6, 0.6);
}

Buffer twoTone(double a, double b, const std::function<Buffer(double, double)>& voice) {
    return sequence({{0.0, voice(midi(a), 0.9)}, {0.22, voice(midi(b), 1.1)}}, 1.4, 0.45);
}

Buffer liubang() { return twoTone(67, 72, marimbaNote); }

Buffer sunshangxiang() {
    return sequence(
        {{0.0, chimeNote(midi(88), 1.0)}, {0.12, chimeNote(midi(91), 1.0)}, {0.24, chimeNote(midi(96), 1.2)}}, 1.5,
        0.35);
}

Buffer daji() {
    std::vector<std::pair<double, Buffer>> notes;
    const double run[] = {84, 83, 79, 76, 74, 72};
    for (int k = 0; k < 6; ++k) notes.push_back({k * 0.07, chimeNote(midi(run[k]), 1.0)});
    return sequence(notes, 1.5, 0.25);
}

Buffer wuzetian() {
    // A low gong with a slow shimmer.
    Buffer g = tone(midi(45), 2.0,
                    {{1, 1, 1.2}, {1.51, 0.6, 0.9}, {2.03, 0.5, 0.8}, {2.74, 0.35, 0.6}, {3.9, 0.2, 0.4}}, 0.01);
    return sequence({{0.0, g}}, 2.0, 0.6);
}

Buffer sunwukong() {
    std::vector<std::pair<double, Buffer>> notes;
    const double run[] = {72, 74, 76, 79, 81, 84};
    for (int k = 0; k < 6; ++k) notes.push_back({k * 0.08, marimbaNote(midi(run[k]), 0.6)});
    // The top note repeats at 0.55 s with a longer tail.
    notes.push_back({0.55, marimbaNote(midi(84), 0.9)});
    return sequence(notes, 1.4, 0.4);
}

Buffer hanxin() {
    // A short brass call: bright harmonics, soft attack.
    std::vector<std::pair<double, Buffer>> notes;
    const double call[] = {67, 72, 76, 79};
    const double at[] = {0.0, 0.16, 0.32, 0.48};
    for (int k = 0; k < 4; ++k)
        notes.push_back({at[k], sustained(midi(call[k]), k == 3 ? 0.7 : 0.15, 14, 0.85, 0.003, 0.02, 0.06)});
    Buffer b = sequence(notes, 1.3, 0.35);
    // sequence has already faded the end to silence, so carrying the filter state round adds
    // almost nothing to the start.
    lowpass(b, 3500);
    return b;
}

// ---- output ----------------------------------------------------------------

bool writeWav(const std::string& path, Buffer b, double peak) {
    // The buffer arrives as a copy, so normalising leaves the caller's untouched; the file peak is
    // set here.
    normalise(b, peak);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    auto u32 = [f](uint32_t v) { std::fwrite(&v, 4, 1, f); };
    auto u16 = [f](uint16_t v) { std::fwrite(&v, 2, 1, f); };
    // Two bytes per sample: an 8-s loop gives 705600 bytes.
    const uint32_t bytes = uint32_t(b.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    // Size of everything after this field: the 36 header bytes still to come plus the samples.
    u32(36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    // Format chunk: 16 bytes, PCM, one channel, rate, byte rate of two bytes per sample, block
    // size 2, 16 bits.
    u32(16);
    u16(1);
    u16(1);
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(bytes);
    // Clamped, scaled to ±32767 and rounded; the cast to unsigned keeps the 16-bit pattern.
    for (double x : b) u16(uint16_t(int16_t(std::lround(std::clamp(x, -1.0, 1.0) * 32767))));
    // The result of closing decides success, so a failed final flush is reported.
    const bool ok = std::fclose(f) == 0;
    if (ok) std::printf("wrote %s\n", path.c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <loop-dir> <reminder-dir>\n", argv[0]);
        return 2;
    }
    const std::string loops = argv[1], reminders = argv[2];
    const std::vector<std::pair<const char*, Buffer (*)()>> bells = {
        {"rain", rain},
        {"butterfly", butterfly},
        {"storm", storm},
        {"cave", cave},
        {"urban_rain", urbanRain},
        {"wind_chimes", windChimes},
        {"white_noise", whiteNoise},
        {"night", night},
        {"melody", melody},
        {"campfire", campfire},
        {"mine", mine},
        {"waterfall", waterfall},
        {"orchestral", orchestral},
        {"piano", piano},
        {"bird", bird},
        {"lounge", lounge},
        {"music_box", musicBox},
        {"wind", wind},
        {"flute", flute},
        {"ocean", ocean},
        {"river", river},
    };
    bool ok = true;
    // writeWav runs before the && so a failed write does not skip later files; the fixed order
    // keeps each sound's random draws the same.
    for (const auto& [name, make] : bells) ok = writeWav(loops + "/" + name + ".wav", make(), 0.7) && ok;
    const std::vector<std::pair<const char*, Buffer (*)()>> tones = {
        {"gangqin", gangqin}, {"game_erhu", erhu},    {"liubang", liubang},     {"sunshangxiang", sunshangxiang},
        {"daji", daji},       {"wuzetian", wuzetian}, {"sunwukong", sunwukong}, {"hanxin", hanxin},
    };
    for (const auto& [name, make] : tones) ok = writeWav(reminders + "/" + name + ".wav", make(), 0.8) && ok;
    // 1 if any file failed, 2 for wrong usage.
    return ok ? 0 : 1;
}
