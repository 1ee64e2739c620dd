/*
 * Turns note descriptions into float samples and packs them as clips. A sequence is measured
 * first, then its notes are summed into one zeroed buffer, each passing through wave or noise,
 * low-pass filter, envelope and volume in that order. Measuring and mixing share the same note
 * check and span, so the buffer already fits when the notes are added. The level and loop helpers
 * work in place on finished samples.
 */
#include "platform/Synth.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform::synth {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// A small, repeatable noise source: the same seed gives the same sound on every platform.
struct Noise {
    std::uint32_t state;
    // Zero would stay zero through every shift and xor, so it is replaced by 1.
    explicit Noise(std::uint32_t seed) : state(seed ? seed : 1u) {}
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Dividing by 2^31 maps the 32-bit state to 0..2, then the subtraction centres it on zero.
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

bool finite(float v) {
    return std::isfinite(v);
}

float peakOf(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (float s : samples)
        if (finite(s)) peak = std::max(peak, std::fabs(s));
    return peak;
}

} // namespace

float envelopeGain(const Envelope& e, float t, float duration) {
    // Written as a negation so that a NaN time or duration gives silence too.
    if (!(t >= 0.0f && t < duration)) return 0.0f;
    const float attack = std::max(0.0f, e.attack);
    const float decay = std::max(0.0f, e.decay);
    const float release = std::max(0.0f, e.release);
    const float sustain = std::clamp(e.sustain, 0.0f, 1.0f);
    const float rise = attack > 0.0f ? std::min(1.0f, t / attack) : 1.0f;
    // Release multiplies the other stages instead of following them, so a note shorter than its
    // attack plus release still fades to zero without a jump.
    const float fall = release > 0.0f ? std::min(1.0f, (duration - t) / release) : 1.0f;
    // With attack 0.1, decay 0.2 and sustain 0.5, t = 0.2 is halfway through the decay and gives
    // 0.75. During the attack the body stays 1, since the rise alone shapes it.
    float body = sustain;
    if (t < attack)
        body = 1.0f;
    else if (decay > 0.0f && t < attack + decay)
        body = 1.0f - (1.0f - sustain) * (t - attack) / decay;
    return rise * fall * body;
}

float waveSample(Wave wave, double phase) {
    // Subtracting the floor wraps any finite phase into one cycle, negative ones included: -0.25
    // becomes 0.75.
    const float p = static_cast<float>(phase - std::floor(phase));
    switch (wave) {
    case Wave::Sine:
        return static_cast<float>(std::sin(kTwoPi * p));
    case Wave::Triangle:
        if (p < 0.25f) return 4.0f * p;
        if (p < 0.75f) return 2.0f - 4.0f * p;
        return 4.0f * p - 4.0f;
    case Wave::Square:
        return p < 0.5f ? 1.0f : -1.0f;
    case Wave::Saw:
        // The jump from 1 to -1 sits mid-cycle, so the wave starts at 0 like the other ramps.
        return p < 0.5f ? 2.0f * p : 2.0f * p - 2.0f;
    case Wave::Noise:
        break;
    }
    return 0.0f;
}

float noteFrequency(float semitones) {
    // Twelve semitones double the frequency: 12 gives 880 Hz, -12 gives 220 Hz.
    return 440.0f * std::pow(2.0f, semitones / 12.0f);
}

namespace {

bool sounds(int sampleRate, const Note& note) {
    // One non-finite value would spread through the filter and the mix, so such a note is skipped
    // whole. renderedLength uses the same test and must keep agreeing with addNote.
    return sampleRate > 0 && finite(note.start) && finite(note.duration) && note.duration > 0.0f &&
           finite(note.frequency) && finite(note.endFrequency) && finite(note.volume) && finite(note.lowPass);
}

// The first sample of a note and how many it lasts.
std::pair<std::size_t, std::size_t> noteSpan(int sampleRate, const Note& note) {
    const double rate = sampleRate;
    // A negative start moves to 0 and the note still plays in full. At 1000 Hz, start 0.25 and
    // duration 0.0625 give first sample 250 and 63 samples, 62.5 rounded up.
    return {static_cast<std::size_t>(std::lround(std::max(0.0f, note.start) * rate)),
            static_cast<std::size_t>(std::ceil(note.duration * rate))};
}

} // namespace

void addNote(std::vector<float>& samples, int sampleRate, const Note& note) {
    if (!sounds(sampleRate, note)) return;
    const double rate = sampleRate;
    const auto [first, count] = noteSpan(sampleRate, note);
    if (samples.size() < first + count) samples.resize(first + count, 0.0f);

    const double f0 = std::max(0.0f, note.frequency);
    const double f1 = note.endFrequency > 0.0f ? note.endFrequency : f0;
    // A zero start frequency cannot glide, because the ratio f1 / f0 below would divide by zero.
    const bool glide = f0 > 0.0 && f1 != f0;
    // Coefficient of a one-pole low-pass; 1 makes the filter follow the raw wave exactly, which is
    // how no filter is expressed.
    const float smoothing =
        note.lowPass > 0.0f ? static_cast<float>(1.0 - std::exp(-kTwoPi * note.lowPass / rate)) : 1.0f;
    Noise noise(note.seed);
    double phase = 0.0;
    float filtered = 0.0f;
    for (std::size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i / rate);
        const float raw = note.wave == Wave::Noise ? noise.next() : waveSample(note.wave, phase);
        // Filter the raw wave, then shape it: the envelope alone decides the note's edges.
        filtered += smoothing * (raw - filtered);
        samples[first + i] += filtered * envelopeGain(note.envelope, t, note.duration) * note.volume;
        // Equal times give equal frequency ratios: a glide from 440 to 880 Hz is near 622 Hz
        // halfway, not 660.
        const double f = glide ? f0 * std::pow(f1 / f0, t / note.duration) : f0;
        // Phase is accumulated step by step rather than computed from the time, so a changing
        // frequency bends the wave without breaking it.
        phase += f / rate;
        if (phase >= 1.0) phase -= std::floor(phase);
    }
}

std::size_t renderedLength(const Sequence& sequence) {
    if (sequence.sampleRate <= 0) return 0;
    float end = 0.0f;
    for (const Note& n : sequence.notes)
        if (finite(n.start) && finite(n.duration) && n.duration > 0.0f)
            end = std::max(end, std::max(0.0f, n.start) + n.duration);
    // The tail counts even when there are no notes, giving pure silence of that length.
    if (finite(sequence.tail)) end += std::max(0.0f, sequence.tail);
    std::size_t length = static_cast<std::size_t>(std::ceil(end * sequence.sampleRate));
    // A note's rounded start can reach a sample past the end; it grows the samples as it is added.
    for (const Note& n : sequence.notes)
        if (sounds(sequence.sampleRate, n)) {
            const auto [first, count] = noteSpan(sequence.sampleRate, n);
            length = std::max(length, first + count);
        }
    return length;
}

std::vector<float> render(const Sequence& sequence) {
    // Sized for each sounding note up front, so addNote has no need to grow the buffer here.
    std::vector<float> samples(renderedLength(sequence), 0.0f);
    for (const Note& n : sequence.notes)
        addNote(samples, sequence.sampleRate, n);
    return samples;
}

void limit(std::vector<float>& samples, float peak) {
    peak = std::max(0.0f, peak);
    const float loudest = peakOf(samples);
    // Quiet samples keep a scale of 1 but still pass through the loop, which silences non-finite
    // ones.
    const float scale = loudest > peak ? peak / loudest : 1.0f;
    for (float& s : samples)
        s = finite(s) ? s * scale : 0.0f;
}

void normalize(std::vector<float>& samples, float peak) {
    const float loudest = peakOf(samples);
    // Silence has no loudest sample to divide by, so the samples are left as they are.
    if (loudest <= 0.0f || !finite(peak)) return;
    const float scale = peak / loudest;
    for (float& s : samples)
        s = finite(s) ? s * scale : 0.0f;
}

void makeLoop(std::vector<float>& samples, int sampleRate, float crossfade) {
    if (sampleRate <= 0 || !finite(crossfade) || crossfade <= 0.0f || samples.size() < 2) return;
    // Capped at half the length so the blended head and the dropped tail never overlap.
    const std::size_t fade =
        std::min(samples.size() / 2, static_cast<std::size_t>(std::lround(crossfade * sampleRate)));
    if (fade == 0) return;
    // The loop's start becomes the sound just past its end, fading into the original start, so playing
    // past the last sample lands exactly where the sound would have gone on.
    const std::size_t length = samples.size() - fade;
    // With 1000 samples and a fade of 200, sample 0 becomes old sample 800, the one that followed
    // the new last sample, 799.
    for (std::size_t i = 0; i < fade; ++i) {
        const float w = static_cast<float>(i) / static_cast<float>(fade);
        samples[i] = samples[i] * w + samples[length + i] * (1.0f - w);
    }
    samples.resize(length);
}

AudioClip makeClip(std::string name, int sampleRate, std::vector<float> samples) {
    // Overlapping notes add up and can pass 1, so the limit comes before the samples are moved
    // into the clip.
    limit(samples, 1.0f);
    return AudioClip{std::move(name), sampleRate, std::move(samples)};
}

AudioClip makeClip(std::string name, const Sequence& sequence) {
    return makeClip(std::move(name), sequence.sampleRate, render(sequence));
}

} // namespace platform::synth
